#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

namespace hozonix {

// The framed area that shows a document's file. Showing other content deletes what was shown.
class DocumentFrame : public QWidget
{
    Q_OBJECT
public:
    explicit DocumentFrame(QWidget *parent = nullptr);

    // The viewer of the file, or (no file type) what `empty` makes; the same file again changes nothing.
    void showFile(qint64 fileTypeId, const QString &path, const std::function<QWidget *()> &empty = {});
    void showContent(QWidget *content);

private:
    QVBoxLayout *m_box;
    QWidget *m_content = nullptr;
    QString m_shownFile;
};

// The row that puts a document into a group: the group's name, "関連ファイル" for the group's other
// documents, "選　択" and "解 除".
class GroupRow : public QWidget
{
    Q_OBJECT
public:
    explicit GroupRow(QWidget *parent = nullptr);

    // Shows this box for the group's name in place of the one before, which is deleted.
    void setNameBox(QWidget *box);
    void setChoices(bool hasGroup, bool canChoose);

Q_SIGNALS:
    void relatedRequested();
    void chooseRequested();
    void releaseRequested();

private:
    QHBoxLayout *m_layout;
    QWidget *m_nameBox = nullptr;
    QPushButton *m_related;
    QPushButton *m_choose;
    QPushButton *m_release;
};

} // namespace hozonix
