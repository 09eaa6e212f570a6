#pragma once

#include "utilities/secret.h"

#include <QWidget>

#include <variant>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace hozonix {

// "パスワードで保護する": with the box checked, the backup is encrypted with the password typed
// twice. A hint tells how strong it is, and a line says so while the two differ.
class BackupPasswordBox : public QWidget
{
    Q_OBJECT
public:
    explicit BackupPasswordBox(QWidget *parent = nullptr);

    // The password to protect the backup with (empty when the box is not checked), or why the
    // typed one cannot be used.
    std::variant<Secret, QString> password() const;
    // Empties both fields (after the backup, so the password stays no longer than needed).
    void clear();

private:
    void refresh();

    QCheckBox *m_protect;
    QLineEdit *m_password;
    QLineEdit *m_confirmation;
    QLabel *m_strength;
    QLabel *m_mismatch;
};

} // namespace hozonix
