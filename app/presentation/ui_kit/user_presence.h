#pragma once

#include <QObject>
#include <QTimer>

namespace hozonix {

// Whether the user is at the program: away once no key, click, wheel or mouse movement has
// reached any of its windows for a while, back at the next one.
class UserPresence : public QObject
{
    Q_OBJECT
public:
    explicit UserPresence(std::chrono::milliseconds awayAfter, QObject *parent = nullptr);
    ~UserPresence() override;

    bool isAway() const { return m_away; }

Q_SIGNALS:
    void awayChanged(bool away);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setAway(bool away);

    QTimer m_quiet;
    bool m_away = false;
};

} // namespace hozonix
