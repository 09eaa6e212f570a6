#pragma once

#include "utilities/reading_runner.h"

#include <QCoroTask>
#include <QString>
#include <QWidget>

#include <functional>

class QPushButton;
class QVBoxLayout;

namespace hozonix {

// The framed area that shows a document's file, with "印刷" under a document that can be printed.
// Showing other content deletes what was shown. A file is shown only after the reader opened it
// within its limits: no file can freeze the window; one that fails says why.
class DocumentFrame : public QWidget
{
    Q_OBJECT
public:
    explicit DocumentFrame(QWidget *parent = nullptr);

    // The viewer of the file once it passed the reader's open check ("ファイルを確認中…" meanwhile),
    // or (no file type) what `empty` makes; the same file again changes nothing.
    void showFile(qint64 fileTypeId, const QString &path, const std::function<QWidget *()> &empty = {});
    void showContent(QWidget *content);

private:
    QCoro::Task<void> checkAndShow(qint64 fileTypeId, QString path, QString file);

    QVBoxLayout *m_box;
    QPushButton *m_print;
    QWidget *m_content = nullptr;
    QString m_shownFile;
    // The open check of the file shown, which gives way when another is shown.
    ReadingTurn m_checkTurn;
};

} // namespace hozonix
