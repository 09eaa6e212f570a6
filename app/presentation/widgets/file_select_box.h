#pragma once

#include <QCoroTask>
#include <QWidget>

class QLineEdit;

namespace hozonix {

// A one-line path box the user may also type into, and a "選択" button that fills it from the
// platform's file dialog. A cancelled dialog leaves the box as it was.
class FileSelectBox : public QWidget
{
    Q_OBJECT
public:
    QString path() const;
    QCoro::Task<void> choose();

protected:
    enum class Purpose { save, open };
    FileSelectBox(Purpose purpose, QString suggestedName, QStringList filters, QWidget *parent);

private:
    Purpose m_purpose;
    QString m_suggestedName;
    QStringList m_filters;
    QLineEdit *m_path;
};

// Where to write a backup: the save dialog, suggesting "hozonix.bak".
class BackupSaveBox : public FileSelectBox
{
    Q_OBJECT
public:
    explicit BackupSaveBox(QWidget *parent = nullptr);
};

// Which backup to restore: the open dialog.
class BackupOpenBox : public FileSelectBox
{
    Q_OBJECT
public:
    explicit BackupOpenBox(QWidget *parent = nullptr);
};

} // namespace hozonix
