/*
 * Puts an edit heading above the information tabs and decides from the record whether they accept
 * input.
 */
#include "file_edit_parameter_view.h"

#include "presentation/ui_kit/design_scale.h"

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {
QWidget *editHeading()
{
    auto *text = new QLabel(u"データの編集"_s);
    scaled::setStyleSheet(text, u"font-size: 30pt; color: %1;"_s.arg(palette::primary.name()));
    return text;
}
} // namespace

FileEditParameterView::FileEditParameterView(EditForm &form, QWidget *parent)
    : ArchiveTabsPanel(form, editHeading(), parent)
{
    setObjectName(u"fileEditParameterView"_s);
    // Called here because virtual calls made during the base constructor do not reach the
    // overrides of this class.
    redraw();
}

bool FileEditParameterView::isInputEnabled()
{
    const FileInformationUpdate &record = form().record();
    // A flag that is set decides alone: 1 locks the tabs, 0 opens them. The filename counts only
    // when there is no flag.
    if (record.electricFile.isTrash)
        return record.electricFile.isTrash->value() != 1;
    return record.physicalFile.originalFilename && record.physicalFile.originalFilename->hasName();
}

// The edit screen checks the version when it stores the document.
QCoro::Task<void> FileEditParameterView::beforeSupplierChoice()
{
    co_return;
}

} // namespace hozonix
