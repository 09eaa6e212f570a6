#pragma once

#include <QCoroTask>
#include <QWidget>

class QLabel;
class QMimeData;

namespace hozonix {

class IconMark;

// Where the user drops the documents to register: an upload icon and the instruction, blue, and
// orange while a file is dragged over it. Accepts files and folders from any file manager, and
// from the file dialogs its two buttons open.
class FileDropArea : public QWidget
{
    Q_OBJECT
public:
    explicit FileDropArea(QWidget *parent = nullptr);
    bool isHovered() const { return m_hovered; }

Q_SIGNALS:
    void filesDropped(const QStringList &paths);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void setHovered(bool hovered);
    QCoro::Task<void> chooseFiles();
    QCoro::Task<void> chooseFolder();

    IconMark *m_icon;
    QLabel *m_text;
    bool m_hovered = false;
};

// The local files and folders a drop carries.
QStringList droppedLocalFiles(const QMimeData &data);

} // namespace hozonix
