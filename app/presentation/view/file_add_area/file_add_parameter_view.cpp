/*
 * Supplies the registration tabs with their own heading and with the conditions for using them.
 * The constructor hands the heading to the base panel and then redraws, and the inputs count as
 * enabled only while the form's record holds a named original file.
 */
#include "file_add_parameter_view.h"

#include "application/use_cases/current_database.h"
#include "presentation/ui_kit/design_scale.h"
#include "presentation/widgets/icon_mark.h"

#include <QStyle>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {
QWidget *registrationHeading()
{
    auto *heading = new QWidget;
    auto *row = new QHBoxLayout(heading);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *icon = new IconMark(IconShape::upload, palette::primary, 36, heading);
    auto *text = new QLabel(u" 新しいファイルの登録 "_s, heading);
    text->setObjectName(u"registrationHeading"_s);
    scaled::setStyleSheet(text, u"QLabel { font-size: 30pt; color: %1; } QLabel[compact=\"true\"] { font-size: 17pt; }"_s.arg(
                                    palette::primary.name()));
    row->addWidget(icon);
    row->addWidget(text);
    return heading;
}
} // namespace

FileAddParameterView::FileAddParameterView(RegistrationForm &form, QWidget *parent)
    : ArchiveTabsPanel(form, registrationHeading(), parent)
{
    setObjectName(u"fileAddParameterView"_s);
    redraw();
}

void FileAddParameterView::setCompactHeading(bool compact)
{
    if (auto *text = findChild<QLabel *>(u"registrationHeading"_s)) {
        // The style sheet picks 17pt or 30pt through its `compact` selector. Qt does not
        // re-evaluate property selectors when a property changes, so the label must be unpolished
        // and polished again for the new size to show.
        text->setProperty("compact", compact);
        text->style()->unpolish(text);
        text->style()->polish(text);
    }
}

bool FileAddParameterView::isInputEnabled()
{
    const auto &original = form().record().physicalFile.originalFilename;
    return original && original->hasName();
}

QCoro::Task<void> FileAddParameterView::beforeSupplierChoice()
{
    // An exception thrown by the check is rethrown at the co_await and so reaches whoever awaits
    // this step.
    auto checking = requireCurrentDatabase();
    co_await std::move(checking);
}

} // namespace hozonix
