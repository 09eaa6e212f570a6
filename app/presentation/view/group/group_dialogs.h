#pragma once

#include "domain/entities/group.h"
#include "presentation/ui_kit/modal_overlay.h"

#include <QCoroTask>

#include <optional>

class QLabel;
class QLineEdit;

namespace hozonix {

// The name dialog of a group: "グループの新規登録" (GroupRegistDialog) or "グループの編集"
// (GroupEditDialog). Stores the normalised name and answers true; "キャンセル" answers false; a click
// outside answers nothing. A failure is shown and the dialog stays open.
class GroupNameDialog : public ModalOverlay
{
    Q_OBJECT
public:
    QLineEdit *nameBox() const { return m_name; }
    QString errorText() const;

Q_SIGNALS:
    void finished(std::optional<bool> stored);

protected:
    GroupNameDialog(QWidget *window, const QString &title, const QString &hint, const QString &action,
                    const QString &currentName, std::optional<qint64> groupId);
    void dismiss() override;

private:
    QCoro::Task<void> store();
    void answer(std::optional<bool> stored);

    std::optional<qint64> m_groupId;
    QLineEdit *m_name;
    QLabel *m_error;
    bool m_storing = false;
};

class GroupRegistDialog : public GroupNameDialog
{
    Q_OBJECT
public:
    static QCoro::Task<std::optional<bool>> regist(QWidget *context);
    explicit GroupRegistDialog(QWidget *window);
};

class GroupEditDialog : public GroupNameDialog
{
    Q_OBJECT
public:
    static QCoro::Task<std::optional<bool>> regist(QWidget *context, qint64 groupId, QString currentName);
    GroupEditDialog(QWidget *window, qint64 groupId, const QString &currentName);
};

// "<group name>のファイル選択": the documents in no group and not in the trash; choosing one
// answers its id.
class GroupFileSelectDialog : public ModalOverlay
{
    Q_OBJECT
public:
    static QCoro::Task<std::optional<qint64>> show(QWidget *context, QString groupName);
    GroupFileSelectDialog(QWidget *window, const QString &groupName, const QList<GroupFile> &files);

Q_SIGNALS:
    void finished(std::optional<qint64> electricFileId);

protected:
    void dismiss() override;

private:
    void choose(qint64 electricFileId);
};

} // namespace hozonix
