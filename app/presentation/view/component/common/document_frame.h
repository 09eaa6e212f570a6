#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QPushButton;
class QVBoxLayout;

namespace hozonix {

// The framed area that shows a document's file, with "印刷" under a document that can be printed.
// Showing other content deletes what was shown.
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
    QPushButton *m_print;
    QWidget *m_content = nullptr;
    QString m_shownFile;
};

} // namespace hozonix
