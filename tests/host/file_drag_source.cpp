// A small window that drags the files named on its command line when pressed, through the
// platform's own drag and drop: sessions on a virtual display drop real files onto the program.
#include <QApplication>
#include <QDrag>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

namespace {

class DragSource : public QLabel
{
public:
    explicit DragSource(QList<QUrl> files)
        : QLabel(QStringLiteral("drag source"))
        , m_files(std::move(files))
    {
        setWindowTitle(QStringLiteral("file drag source"));
        setAlignment(Qt::AlignCenter);
        resize(100, 100);
    }

protected:
    void mousePressEvent(QMouseEvent *) override
    {
        auto *drag = new QDrag(this);
        auto *data = new QMimeData;
        data->setUrls(m_files);
        drag->setMimeData(data);
        drag->exec(Qt::CopyAction);
    }

private:
    QList<QUrl> m_files;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QList<QUrl> files;
    for (const QString &path : QApplication::arguments().mid(1))
        files.append(QUrl::fromLocalFile(path));
    DragSource source(files);
    source.show();
    return application.exec();
}
