#pragma once

#include "presentation/widgets/text_box.h"

namespace hozonix {

// The read-only boxes of the registration and edit screens, filled by the screen.

// "登録グループ": the name of the document's group, empty when it is in none.
class GroupNameBox : public ControlledTextBox
{
public:
    explicit GroupNameBox(QWidget *parent = nullptr)
        : ControlledTextBox(QStringLiteral("登録グループ"), QString(), 0, parent)
    {
    }
};

// "選択中のファイル名": the chosen file's name (registration) or the document's display name (edit).
class ChosenFileNameBox : public ControlledTextBox
{
public:
    explicit ChosenFileNameBox(QWidget *parent = nullptr)
        : ControlledTextBox(QStringLiteral("選択中のファイル名"), QString(), 0, parent)
    {
    }
};

} // namespace hozonix
