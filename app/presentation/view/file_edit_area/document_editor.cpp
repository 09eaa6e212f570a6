/*
 * Wraps a new FileEditAreaView in FullPage::open, so a caller needs only the document's id.
 */
#include "document_editor.h"

#include "file_edit_area_view.h"

namespace hozonix {

QCoro::Task<void> editDocument(QWidget *context, qint64 electricFileId)
{
    auto opened = FullPage::open(context, new FileEditAreaView(electricFileId));
    co_await std::move(opened);
}

} // namespace hozonix
