#pragma once

#include <QWidget>

class QLabel;

namespace hozonix {

class IconMark;

// Where the user drops the document to register: an upload icon and the instruction, blue, and
// orange while a file is dragged over it. Accepts files from any file manager.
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

    IconMark *m_icon;
    QLabel *m_text;
    bool m_hovered = false;
};

} // namespace hozonix
