// Dragging a document from one group onto another with the real pointer: the program runs on a
// virtual X display and xdotool moves the pointer, so Qt's own drag session delivers the drop.
#include "presentation/view/group/group_management_view.h"
#include "support/sample_documents.h"
#include "support/test_data_root.h"
#include "support/widget_helpers.h"
#include "utilities/data_runner.h"

#include <QMainWindow>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <optional>

using namespace hozonix;
using namespace hozonix::test;
using namespace Qt::StringLiterals;

class TestGroupDrag : public QObject
{
    Q_OBJECT
    std::optional<TestDataRoot> root;
    std::optional<QTemporaryDir> sources;

private Q_SLOTS:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != u"xcb"_s || QStandardPaths::findExecutable(u"xdotool"_s).isEmpty())
            QSKIP("needs an X display and xdotool");
    }
    void init()
    {
        root.emplace();
        sources.emplace();
    }
    void cleanup() { root.reset(); }

    void aDocumentDraggedOntoAnotherGroupIsStoredThere()
    {
        FileDataService().registGroups({GroupName(u"案件Ａ"_s)});
        FileDataService().registGroups({GroupName(u"案件Ｂ"_s)});
        registerDocument(writeSourceFile(sources->path(), u"a.pdf"_s), {{u"山田"_s}}, 1);
        const qint64 moved = registerDocument(writeSourceFile(sources->path(), u"b.pdf"_s), {{u"鈴木"_s}}, 1);

        QMainWindow window;
        window.setCentralWidget(new QWidget);
        window.setGeometry(0, 0, 1280, 900);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *page = new GroupManagementView;
        FullPage::open(window.centralWidget(), page);
        GroupTree *tree = page->tree();
        QTRY_VERIFY(page->contents().size() == 2 && tree->topLevelItem(0)->childCount() == 2);
        QTRY_VERIFY(page->isEnabled());

        // The row's left edge (beside its item widget's icon) is where a press starts a drag.
        const QRect from = tree->visualItemRect(tree->topLevelItem(0)->child(1));
        const QRect onto = tree->visualItemRect(tree->topLevelItem(1));
        const QPoint start = tree->viewport()->mapToGlobal(QPoint(from.left() + 4, from.center().y()));
        const QPoint end = tree->viewport()->mapToGlobal(onto.center());
        // The press first, and waited for; then the movement and the release in one xdotool run, since
        // once the drag starts Qt's drag session runs its own event loop until the drop.
        const auto xy = [](QPoint p) { return QStringList {QString::number(p.x()), QString::number(p.y())}; };
        QCOMPARE(QProcess::execute(u"xdotool"_s, QStringList {u"mousemove"_s, u"--sync"_s} + xy(start)), 0);
        QTest::qWait(100);
        QCOMPARE(QProcess::execute(u"xdotool"_s, {u"mousedown"_s, u"1"_s}), 0);
        QTRY_COMPARE(tree->currentItem(), tree->topLevelItem(0)->child(1));
        QStringList gesture;
        for (int step = 1; step <= 20; ++step)
            gesture << u"mousemove"_s << xy(start + (end - start) * step / 20) << u"sleep"_s << u"0.05"_s;
        // Linger over the target, so the drag session has taken it as the drop target before the release.
        gesture << u"sleep"_s << u"0.3"_s << u"mousemove"_s << xy(end + QPoint(2, 0)) << u"sleep"_s << u"0.3"_s
                << u"mousemove"_s << xy(end) << u"sleep"_s << u"0.3"_s << u"mouseup"_s << u"1"_s;
        QVERIFY(QProcess::startDetached(u"xdotool"_s, gesture));

        QTRY_COMPARE_WITH_TIMEOUT(page->contents().value(1).files.size(), 1, 10000);
        DataRunner::waitForDone();
        QCOMPARE(queryInteger(u"SELECT group_id FROM electric_files WHERE id = %1"_s.arg(moved)), 2);
    }
};

QTEST_MAIN(TestGroupDrag)
#include "tst_group_drag.moc"
