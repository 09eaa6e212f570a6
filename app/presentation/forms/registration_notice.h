#pragma once

#include <QCoroTask>
#include <QDate>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QTimer;

namespace hozonix {

// The line under the remarks of an information record: what the held copy of the tax agency's
// register says of the registration number in them on the trading date ("公表データ：株式会社…",
// "公表データに見つかりません", …), and "「…」を取引先にする" to take the registered name as the supplier
// while the supplier is empty. It says nothing when the remarks hold no number.
class RegistrationNotice : public QWidget
{
    Q_OBJECT
public:
    struct Inputs
    {
        QString remarks;
        // The number the page shows, when it was not suggested (registration only).
        QString unsuggestedNumber;
        std::optional<QDate> tradingDate;
        bool supplierEmpty = false;
        // Whether the fields take input now: only then is the registered name offered.
        bool editable = false;
    };
    using Read = std::function<Inputs()>;
    using TakeName = std::function<void(const QString &name)>;

    RegistrationNotice(Read read, TakeName take, QWidget *parent);

    // Looks again after a short pause, once the typing has stopped.
    void recheck();
    // Another record is shown: what was said of the one before goes at once, and a look at it
    // still under way is not shown.
    void restart();

private:
    QCoro::Task<void> check();

    Read m_read;
    TakeName m_take;
    QLabel *m_message;
    QLabel *m_offer;
    QTimer *m_pause;
    QString m_registeredName;
    int m_checks = 0;
};

} // namespace hozonix
