#pragma once

#include "application/services/verification/requirements_check.h"
#include "presentation/ui_kit/full_page.h"

#include <QCoroTask>

class QTextBrowser;

namespace hozonix {

// "要件の確認": how this store meets each requirement of keeping electronic transaction records
// today, checked when the page opens (the history's check included); printed, it is the
// description of the system a business keeps. Reads only.
class RequirementsView : public FullPage
{
    Q_OBJECT
public:
    explicit RequirementsView(QWidget *parent = nullptr);

    QCoro::Task<void> load();
    QCoro::Task<void> print();
    QString html() const { return m_html; }

    // The report as the page shows and prints it, every text escaped.
    static QString htmlOf(const RequirementsReport &report);

private:
    QTextBrowser *m_view;
    QString m_html;
};

} // namespace hozonix
