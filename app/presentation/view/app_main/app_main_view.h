#pragma once

#include "domain/entities/search_records.h"

#include <QCoroTask>
#include <QWidget>

class QLabel;
class QStackedWidget;

namespace hozonix {

class ResultGrid;

// "メイン": the information records of the newest 100 documents not in the trash, and the way to
// registering, group management and editing. The list is read again after every return.
class AppMainView : public QWidget
{
    Q_OBJECT
public:
    explicit AppMainView(QWidget *parent = nullptr);

    ResultGrid *grid() const { return m_grid; }
    // Reads the list when it is empty or a reload is due, then shows it.
    QCoro::Task<void> _getMainData();
    QCoro::Task<void> openEditPage(qint64 electricFileId);

private:
    QCoro::Task<void> warnOfHistoryGaps();
    // The welcome's "取り込みフォルダを設定".
    QCoro::Task<void> setIntakeFolder();
    QCoro::Task<void> openPage(class FullPage *page);
    QCoro::Task<void> afterReturning(QCoro::Task<void> page);
    void showList();

    bool _isRefresh = true;
    bool m_emptyStore = false;
    QList<MainViewResultDomain> m_loaded;
    QStackedWidget *m_listArea;
    QLabel *m_message;
    ResultGrid *m_grid;
};

} // namespace hozonix
