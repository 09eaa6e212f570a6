#pragma once

#include "domain/providers/group_list.h"
#include "presentation/widgets/text_box.h"
#include "utilities/logging.h"

namespace hozonix {

// The read-only boxes of the registration and edit screens: the document's group and its file.

// "登録グループ": the name of the document's group, empty when it is in none.
template<typename Holder>
class GroupNameBox : public ControlledTextBox
{
public:
    explicit GroupNameBox(Holder &holder, QWidget *parent = nullptr)
        : ControlledTextBox(QStringLiteral("登録グループ"), groupName(holder), 0, parent)
    {
    }

private:
    static QString groupName(Holder &holder)
    {
        const auto &groupId = holder.record().electricFile.groupId;
        if (!groupId || groupId->value() == 0)
            return QString();
        try {
            return groupListProvider().getName(groupId->value());
        } catch (const std::exception &error) {
            // The group list has not been read since the group was made: show no name, not an error.
            qCDebug(lcUi).noquote() << QStringLiteral("GroupNameBox ") % QString::fromUtf8(error.what());
            return QString();
        }
    }
};

} // namespace hozonix
