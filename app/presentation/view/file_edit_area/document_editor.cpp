#include "document_editor.h"

#include "presentation/view/component/common/pending_page.h"

using namespace Qt::StringLiterals;

namespace hozonix {

// The edit screen is the next step; until then the page names the document.
QCoro::Task<void> editDocument(QWidget *context, qint64 electricFileId)
{
    auto opened = FullPage::open(context, new PendingPage(u"データの編集"_s, u"文書ID "_s % QString::number(electricFileId)
                                                                               % u" の編集は次の版で使えるようになります。"_s));
    co_await std::move(opened);
}

} // namespace hozonix
