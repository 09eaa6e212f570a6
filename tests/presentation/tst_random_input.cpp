// Drives every screen with a fixed-seed stream of random mouse, key, text and drop events, as a
// careless user would, and checks that the program goes on and the data stay sound.
// HOZONIX_RANDOM_SEED and HOZONIX_RANDOM_EVENTS replay or lengthen a run.
#include "application/services/file_data/file_data_service.h"
#include "presentation/ui_kit/dialog_overlay.h"
#include "presentation/ui_kit/user_action.h"
#include "presentation/view/shell/main_view.h"
#include "presentation/view/shell/window_manager.h"
#include "presentation/widgets/file_drop_area.h"
#include "support/data_invariants.h"
#include "support/sample_documents.h"
#include "support/screen_tour.h"
#include "support/test_data_root.h"
#include "support/widget_helpers.h"
#include "utilities/data_runner.h"

#include <QAbstractButton>
#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QPrintDialog>
#include <QRandomGenerator>
#include <QTest>
#include <QWheelEvent>

#include <optional>

using namespace hozonix;
using namespace hozonix::test;
using namespace Qt::StringLiterals;

namespace {

// act() types these as a user might: full-width and half-width forms, a number too large for 32
// bits, quotes and SQL wildcards, an emoji that takes two UTF-16 units, and a tab. type() picks by
// index from the seeded stream, so adding or moving an entry changes what an old seed replays.
const QStringList typedTexts {u"山田商事"_s, u"abc"_s, u"ｶﾌﾞｼｷｶﾞｲｼｬ"_s, u"１２３"_s, u"2024-01-15"_s, u"99999999999"_s,
                              u"' OR 1=1 --"_s, u"%_\\"_s, u"😀"_s, u"\t"_s, u"-"_s, u"請求書　No.12"_s};
const QList<int> keys {Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Return, Qt::Key_Escape, Qt::Key_Space, Qt::Key_Left,
                       Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_Delete,
                       Qt::Key_Backspace};

// An unset variable reads as an empty string, which does not parse, so it gives the fallback just
// as "abc" does. A valid 0 is returned as it is: an event count of 0 runs no events.
qint64 envNumber(const char *name, qint64 fallback)
{
    bool ok = false;
    const qint64 value = qEnvironmentVariable(name).toLongLong(&ok);
    return ok ? value : fallback;
}

// Turns one seeded number stream into user actions, one per call of act(). The window is borrowed
// and must outlive this object.
class RandomUser
{
public:
    // dropFiles must not be empty, because drop() and handleFileDialog() index into it without
    // asking.
    RandomUser(QMainWindow *window, quint32 seed, const QStringList &dropFiles, const QString &outside)
        : m_window(window)
        , m_random(seed)
        , m_dropFiles(dropFiles)
        , m_outside(outside)
    {
    }

    // Whatever blocks the window is dealt with first and uses up the turn; only then is an action
    // drawn at random.
    void act()
    {
        // An open menu or combo list takes the mouse and keyboard input, so it is closed before
        // anything else is tried. This path draws no random number.
        if (QWidget *popup = QApplication::activePopupWidget()) {
            QTest::keyClick(popup, Qt::Key_Escape);
            return;
        }
        if (handleFileDialog() || closePrintDialog())
            return;
        // The bounds are running totals of percentages: 40 left clicks, 6 double clicks, 6 right
        // clicks, 6 wheel turns, 20 keys, 16 texts and 6 drops. A draw of 57 turns the wheel, 58
        // presses a key.
        const int choice = int(m_random.bounded(100));
        if (choice < 40)
            click(Qt::LeftButton, false);
        else if (choice < 46)
            click(Qt::LeftButton, true);
        else if (choice < 52)
            click(Qt::RightButton, false);
        else if (choice < 58)
            wheel();
        else if (choice < 78)
            key();
        else if (choice < 94)
            type();
        else
            drop();
    }

private:
    // bounded() excludes its upper limit, so in a 1280 x 900 window the farthest point is 1279,
    // 899, still inside.
    QPoint anywhere() { return QPoint(int(m_random.bounded(m_window->width())), int(m_random.bounded(m_window->height()))); }

    // The widget a real pointer at `at` would hit, and the point in its own coordinates.
    std::pair<QWidget *, QPoint> hit(QPoint at)
    {
        // childAt() gives null where no child lies under the point; the window itself then takes
        // the event.
        QWidget *target = m_window->childAt(at);
        if (!target)
            target = m_window;
        return {target, target->mapFrom(m_window, at)};
    }

    void click(Qt::MouseButton button, bool twice)
    {
        auto [target, at] = hit(anywhere());
        if (twice)
            QTest::mouseDClick(target, button, {}, at);
        else
            QTest::mouseClick(target, button, {}, at);
    }

    void wheel()
    {
        auto [target, at] = hit(anywhere());
        // 120 is one notch of a common mouse wheel, in eighths of a degree; the sign picks the
        // direction.
        const int delta = m_random.bounded(2) ? 120 : -120;
        QWheelEvent event(QPointF(at), QPointF(target->mapToGlobal(at)), {}, QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
    }

    // The focus widget can belong to a dialog rather than to the main window, so keys and text
    // reach whatever the last click or Tab left active.
    QWidget *keyTarget() { return QApplication::focusWidget() ? QApplication::focusWidget() : m_window; }

    void key()
    {
        const int pressed = keys[int(m_random.bounded(keys.size()))];
        // About one key in eight is pressed with Ctrl, which also reaches shortcuts.
        const Qt::KeyboardModifiers modifiers = m_random.bounded(8) == 0 ? Qt::ControlModifier : Qt::NoModifier;
        QTest::keyClick(keyTarget(), Qt::Key(pressed), modifiers);
    }

    void type() { sendText(keyTarget(), typedTexts[int(m_random.bounded(typedTexts.size()))]); }

    void drop()
    {
        QStringList files;
        // One drop in five carries two files. Each is picked on its own, so the same file can come
        // twice.
        const int count = m_random.bounded(5) == 0 ? 2 : 1;
        for (int i = 0; i < count; ++i)
            files << m_dropFiles[int(m_random.bounded(m_dropFiles.size()))];
        const auto areas = m_window->findChildren<FileDropArea *>();
        // Two times in three the first drop area is the target, if there is one; otherwise the
        // files fall on any widget, as when a user misses.
        QWidget *target = !areas.isEmpty() && m_random.bounded(3) ? areas.first() : hit(anywhere()).first;
        // findChildren() also returns areas on pages that are not showing, and a user could not
        // drop there.
        if (target->isVisible())
            dropFiles(target, files);
    }

    // A real file dialog: cancelled, or answered with a new name in a scratch folder (open
    // dialogs get one of the sample files).
    bool handleFileDialog()
    {
        QFileDialog *dialog = visibleFileDialog();
        if (!dialog)
            return false;
        std::optional<QString> path;
        // Half of the dialogs are cancelled by leaving the path unset. The counter makes each save
        // name new within a run: chosen-1.bak, then chosen-2.bak.
        if (m_random.bounded(2)) {
            path = dialog->acceptMode() == QFileDialog::AcceptSave
                ? m_outside + u"/chosen-"_s % QString::number(++m_saved) % u".bak"_s
                : m_dropFiles[int(m_random.bounded(m_dropFiles.size()))];
        }
        answerFileDialog(dialog, path);
        return true;
    }

    // The platform's print dialog is cancelled: its own buttons open further dialogs that wait in
    // a nested event loop, which random keys would never close.
    bool closePrintDialog()
    {
        // A dialog is a window of its own, so it is looked for among the top-level widgets. One is
        // closed per call, and the next turn finds another if there is one.
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<QPrintDialog *>(widget); dialog && dialog->isVisible()) {
                dialog->reject();
                return true;
            }
        }
        return false;
    }

    QMainWindow *m_window;
    // The single source of chance for all the actions: one draw more or less shifts every later
    // event of a seed.
    QRandomGenerator m_random;
    QStringList m_dropFiles;
    QString m_outside;
    int m_saved = 0;
};

} // namespace

// The members are optionals so that each row gets fresh ones and cleanup() can destroy them in a
// chosen order.
class TestRandomInput : public QObject
{
    Q_OBJECT
    std::optional<TestDataRoot> root;
    std::optional<QTemporaryDir> outside;
    std::optional<QMainWindow> window;
    QStringList dropFiles;

    void fillSampleStore()
    {
        QImage picture(120, 160, QImage::Format_RGB32);
        picture.fill(Qt::white);
        const QString png = outside->filePath(u"領収書.png"_s);
        picture.save(png);
        FileDataService().registGroups({GroupName(u"グループＡ"_s)});
        // The remainders mix the cases: documents 0, 3, 6 and 9 use the picture and the others a
        // PDF of their own, while 0, 4 and 8 get a second, default tab. Amounts run from 1000 to
        // 12000.
        for (int i = 0; i < 12; ++i) {
            const QString source = i % 3 ? writeSourceFile(outside->path(), u"請求書%1.pdf"_s.arg(i)) : png;
            SampleTab tab;
            tab.supplier = i % 2 ? u"山田商事"_s : u"鈴木物産"_s;
            tab.money = 1000 * (i + 1);
            registerDocument(source, i % 4 ? QList<SampleTab> {tab} : QList<SampleTab> {tab, SampleTab()}, i % 5 == 0 ? 1 : 0,
                             i == 11 ? 1 : 0);
        }
        // The mix holds good files, a text file, an empty PDF and a path at which nothing is
        // written here.
        dropFiles = {png, writeSourceFile(outside->path(), u"追加.pdf"_s), writeSourceFile(outside->path(), u"メモ.txt"_s),
                     writeSourceFile(outside->path(), u"空.pdf"_s, QByteArray()), outside->filePath(u"無い.pdf"_s)};
    }

private Q_SLOTS:
    void init()
    {
        root.emplace();
        outside.emplace();
        QDir::setCurrent(outside->path()); // a path typed without its folder lands here, not in the build
        fillSampleStore();
        UserAction::takeFailures();
    }
    // The order matters: the window goes first so that its widgets start no more work, then
    // running work ends, and only then is the data folder it uses released.
    void cleanup()
    {
        window.reset();
        DataRunner::waitForDone();
        root.reset();
    }

    void everyScreenSurvivesRandomInput_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<quint32>("seed");
        for (int i = 0; i < everyScreen.size(); ++i) {
            // Each screen has its own default seed, 7001 for the first and 7003 for the third.
            // With the variable set, every row uses that one value; the row name shows it for a
            // replay.
            const auto seed = quint32(envNumber("HOZONIX_RANDOM_SEED", 7001 + i));
            QTest::newRow(qPrintable(everyScreen[i] % u", seed "_s % QString::number(seed))) << everyScreen[i] << seed;
        }
    }
    void everyScreenSurvivesRandomInput()
    {
        QFETCH(QString, screen);
        QFETCH(quint32, seed);
        window.emplace();
        window->resize(1280, 900);
        auto *shell = new MainView(new WindowManager(&*window), MainView::pages());
        window->setCentralWidget(shell);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(&*window));
        openScreen(&*window, shell, screen);

        RandomUser user(&*window, seed, dropFiles, outside->path());
        const qint64 events = envNumber("HOZONIX_RANDOM_EVENTS", 1500);
        for (qint64 i = 0; i < events; ++i) {
            user.act();
            QCoreApplication::processEvents();
            // True at 99, 199 and so on, which makes 15 pauses in the default 1500 events.
            if (i % 100 == 99)
                QTest::qWait(5); // lets the data thread and queued work catch up now and then
        }
        // Background work must end before the data are checked, or a half-finished change could
        // look like damage. The wait after it runs the event loop for results still queued.
        DataRunner::waitForDone();
        QTest::qWait(50);

        const QStringList failures = UserAction::takeFailures();
        // Error messages are a fair answer to careless input, so they are only logged. The verdict
        // rests on the data check below.
        if (!failures.isEmpty())
            qInfo().noquote() << "Errors shown to the user (seed" << seed << "):" << failures.join(u"; "_s);
        const QStringList problems = dataProblems();
        QVERIFY2(problems.isEmpty(),
                 qPrintable(u"seed %1: "_s.arg(seed) % problems.join(u"; "_s)));
    }
};

QTEST_MAIN(TestRandomInput)
#include "tst_random_input.moc"
