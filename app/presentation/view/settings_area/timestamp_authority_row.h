#pragma once

#include <QCoroTask>
#include <QWidget>

class QLabel;
class QPushButton;

namespace hozonix {

// "時刻認証局" on the settings page: the authority whose time stamps the store trusts, whether
// it is recorded as accredited, "時刻認証局の変更", "タイムスタンプを更新" and "認定を記録", and what a
// time stamp counts for in law.
class TimestampAuthorityRow : public QWidget
{
    Q_OBJECT
public:
    explicit TimestampAuthorityRow(QWidget *parent = nullptr);

    QCoro::Task<void> refresh();

private:
    QCoro::Task<void> changeAuthority();
    QCoro::Task<void> recordAccreditation();
    QCoro::Task<void> renew();

    QLabel *m_authority;
    QPushButton *m_change;
    QPushButton *m_renew;
    QPushButton *m_accredit;
};

} // namespace hozonix
