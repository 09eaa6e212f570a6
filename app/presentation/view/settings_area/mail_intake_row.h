#pragma once

#include "presentation/ui_kit/full_page.h"

#include <QCoroTask>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace hozonix {

struct MailSettings;

// "メール取り込み" on the settings page: the IMAP mailbox whose new mails join the pending documents
// (server, port, encryption, CA file, account, password, folder, from which day, whether fetched
// mails are left read), "保存", "今すぐ確認", and "証明書を確認" for a server whose certificate is
// not trusted yet; the state of the last look under it.
class MailIntakeRow : public QWidget
{
    Q_OBJECT
public:
    explicit MailIntakeRow(QWidget *parent = nullptr);

private:
    void fill(const MailSettings &mail);
    MailSettings entered() const;
    QCoro::Task<void> save();
    QCoro::Task<void> inspectCertificate();
    void refresh();

    QLineEdit *m_server;
    QSpinBox *m_port;
    QComboBox *m_tls;
    QLineEdit *m_caFile;
    QLineEdit *m_user;
    QLineEdit *m_password;
    QLineEdit *m_folder;
    QCheckBox *m_fromDay;
    QDateEdit *m_since;
    QCheckBox *m_markSeen;
    QLabel *m_trusted;
    QLabel *m_status;
    QPushButton *m_check;
    QPushButton *m_certificate;
};

// The same, as a page over the window (from the welcome of a new store).
class MailIntakePage : public FullPage
{
    Q_OBJECT
public:
    explicit MailIntakePage(QWidget *parent = nullptr);
};

} // namespace hozonix
