// Every screen grows with the window: opened through the real navigation at 1280 x 900, measured,
// then the window is made 1800 x 1200 and measured again. Sizes given in design units must follow
// the window, headings must grow with its width, and nothing may be clipped, overlap or lose text.
// The same test runs once more at a device pixel ratio of 2 (QT_SCALE_FACTOR=2).
#include "application/services/file_data/file_data_service.h"
#include "presentation/ui_kit/design_scale.h"
#include "presentation/ui_kit/dialogs.h"
#include "presentation/ui_kit/transfer_progress_dialog.h"
#include "presentation/ui_kit/user_action.h"
#include "presentation/view/search_area/search_fields.h"
#include "presentation/view/shell/side_navigation.h"
#include "presentation/view/shell/window_manager.h"
#include "presentation/widgets/painted_icon.h"
#include "support/sample_documents.h"
#include "support/screen_tour.h"
#include "support/test_data_root.h"
#include "utilities/data_runner.h"

#include <QAbstractScrollArea>
#include <QHeaderView>
#include <QLayout>
#include <QMainWindow>
#include <QPainter>
#include <QPdfView>
#include <QTabBar>
#include <QWindow>

#include <cmath>
#include <functional>
#include <optional>

using namespace hozonix;
using namespace hozonix::test;
using namespace Qt::StringLiterals;

namespace {

// The two ratios differ on purpose of the checks, 1800 / 1280 = 1.40625 and 1200 / 900 = 1.333, so
// a width scaled by the height's ratio shows: 200 would become 267 instead of 281.
constexpr QSize largeWindow(1800, 1200);

// A control whose size the design gives, found on a screen by its text or object name.
struct DesignedControl
{
    // Also the key under which measure() stores the size, so it must be unique within a row.
    QString name;
    // A zero width or height is not compared. {0, 280} checks the height alone, and {0, 0} only
    // asks that the control appears.
    QSize designSize;
};

using OpenScreen = std::function<void(QWidget *, MainView *)>;

} // namespace

// Test data columns keep their values in QVariant, which needs these types declared. The macro
// must stand at global scope, hence the break in the unnamed namespace.
Q_DECLARE_METATYPE(QList<DesignedControl>)
Q_DECLARE_METATYPE(OpenScreen)

namespace {

// Returns the first visible match in child order, or null. The name must equal the object name or
// the button's whole text; a control on a page that is not showing does not count.
QWidget *findControl(QWidget *window, const QString &name)
{
    const auto widgets = window->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        if (!widget->isVisible())
            continue;
        const auto *button = qobject_cast<QAbstractButton *>(widget);
        if (widget->objectName() == name || (button && button->text() == name))
            return widget;
    }
    return nullptr;
}

// True for anything inside the viewport of a scroll area, even if it is in view at the moment,
// because such content may rightly reach past the edge. The area's own parts outside the viewport,
// such as a table's header, give false unless a further area encloses them.
bool hiddenByScrolling(const QWidget *widget)
{
    for (const QWidget *up = widget->parentWidget(); up; up = up->parentWidget()) {
        if (const auto *area = qobject_cast<const QAbstractScrollArea *>(up); area && area->viewport()->isAncestorOf(widget))
            return true;
    }
    return false;
}

// The widgets a layout places, through its nested layouts.
void placedWidgets(QLayout *layout, QList<QWidget *> &widgets)
{
    // An item holds a widget, a nested layout or only space. Hidden and zero-sized widgets are
    // passed over, since they cover nothing that could clash.
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (QWidget *widget = item->widget(); widget && widget->isVisible() && !widget->size().isEmpty())
            widgets.append(widget);
        else if (QLayout *inner = item->layout())
            placedWidgets(inner, widgets);
    }
}

// Every widget a layout places lies inside its parent and clear of its laid-out siblings.
QStringList layoutFaults(QWidget *window)
{
    QStringList faults;
    auto parents = window->findChildren<QWidget *>();
    // findChildren() leaves out the window itself, whose own layout must be checked too.
    parents.prepend(window);
    for (QWidget *parent : std::as_const(parents)) {
        if (!parent->isVisible() || !parent->layout() || hiddenByScrolling(parent))
            continue;
        QList<QWidget *> children;
        placedWidgets(parent->layout(), children);
        for (qsizetype i = 0; i < children.size(); ++i) {
            // Geometry is relative to the parent widget. Widgets from nested layouts share that
            // parent, so their boxes can be compared directly.
            const QRect box = children[i]->geometry();
            const QString name = QString::fromLatin1(children[i]->metaObject()->className()) % u' '
                % children[i]->objectName();
            // A box may touch the parent's edge; one pixel beyond it is a fault.
            if (!parent->rect().contains(box))
                faults << u"%1 at %2,%3 %4 x %5 clipped by its parent, %6 x %7"_s.arg(name)
                              .arg(box.x())
                              .arg(box.y())
                              .arg(box.width())
                              .arg(box.height())
                              .arg(parent->width())
                              .arg(parent->height());
            // Starting at i + 1 reports each pair once and never compares a widget with itself.
            // Neighbours that merely touch do not intersect: one covering x 0 to 199 and the next
            // from 200 pass.
            for (qsizetype j = i + 1; j < children.size(); ++j) {
                if (box.intersects(children[j]->geometry()))
                    faults << u"%1 overlaps %2"_s.arg(name, QString::fromLatin1(children[j]->metaObject()->className()));
            }
        }
    }
    return faults;
}

// Measures line by line, because the advance of the whole string would add the lines up. Empty
// text gives 0.
int textWidth(const QFontMetrics &metrics, const QString &text)
{
    int widest = 0;
    for (const QString &line : text.split(u'\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

// The one-line texts shown whole, by their text: labels, buttons, tabs and the grid's headers.
QSet<QString> wholeTexts(QWidget *window)
{
    // Entries are texts, not widgets, so that the sets from two window sizes can be subtracted.
    // Widgets with the same text share one entry.
    QSet<QString> whole;
    const auto widgets = window->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        if (!widget->isVisible() || hiddenByScrolling(widget))
            continue;
        // Taken from the widget's present font, so after a resize the grown text is compared with
        // the grown space.
        const QFontMetrics metrics(widget->font());
        // A wrapping label is left out, as its text may take several lines. contentsRect() is used
        // because the frame and margins leave no room for text.
        if (auto *label = qobject_cast<QLabel *>(widget); label && !label->wordWrap() && !label->text().isEmpty()) {
            if (textWidth(metrics, label->text()) <= label->contentsRect().width())
                whole.insert(label->text());
        } else if (auto *button = qobject_cast<QAbstractButton *>(widget); button && !button->text().isEmpty()) {
            // The button's full width is the limit here; its padding is not taken off.
            if (textWidth(metrics, button->text()) <= button->width())
                whole.insert(button->text());
        } else if (auto *tabs = qobject_cast<QTabBar *>(widget)) {
            for (int i = 0; i < tabs->count(); ++i) {
                // Each tab is judged by its own rectangle, so one tab can be cut while its
                // neighbours are whole.
                if (metrics.horizontalAdvance(tabs->tabText(i)) <= tabs->tabRect(i).width())
                    whole.insert(tabs->tabText(i));
            }
        } else if (auto *header = qobject_cast<QHeaderView *>(widget); header && header->orientation() == Qt::Horizontal) {
            for (int i = 0; i < header->count(); ++i) {
                // The header paints its titles from the model, so the text is read there. Hidden
                // sections are skipped, and the others must fit their own width.
                const QString text = header->model()->headerData(i, Qt::Horizontal).toString();
                if (!header->isSectionHidden(i) && metrics.horizontalAdvance(text) <= header->sectionSize(i))
                    whole.insert(text);
            }
        }
    }
    return whole;
}

// The headings of the screens: the pages' titles and the 30-point headings of the forms.
QMap<QString, qreal> headingFonts(QWidget *window)
{
    QMap<QString, qreal> fonts;
    const auto labels = window->findChildren<QLabel *>();
    for (QLabel *label : labels) {
        // The two form headings are recognised by their text, including the spaces around the
        // second one. If the wording changes on the screen, it must change here too, or that
        // heading silently drops out of the check.
        const bool heading = label->objectName() == u"pageTitle"_s || label->objectName() == u"dialogTitle"_s
            || label->text() == u"データの編集"_s || label->text() == u" 新しいファイルの登録 "_s;
        // QFontInfo reports the size really used, in points. QFont itself would answer -1 for a
        // font set in pixels.
        if (heading && label->isVisible())
            fonts.insert(label->text(), QFontInfo(label->font()).pointSizeF());
    }
    return fonts;
}

// One reading of a screen. The scaling test takes two, at the design size and at the large size,
// and compares them entry by entry.
struct Measure
{
    QMap<QString, QSize> controls;
    QMap<QString, qreal> headings;
    QSet<QString> wholeTexts;
};

} // namespace

// init() builds a small store, each test opens its own window over it, and cleanup() takes both
// away. Helpers mark a failure without ending the test, so callers ask currentTestFailed() before
// using their results.
class TestScaling : public QObject
{
    Q_OBJECT
    std::optional<TestDataRoot> root;
    std::optional<QTemporaryDir> outside;
    std::optional<QMainWindow> window;
    // Owned by the window as its central widget, so it is valid only while the window lives;
    // openWindow() sets it afresh.
    MainView *shell = nullptr;

    void openWindow()
    {
        window.emplace();
        auto *manager = new WindowManager(&*window);
        // Done before the window is shown, so that it appears at the design size and with its
        // limits already in force.
        manager->prepare({DesignScale::designSize, true, DesignScale::designSize, DesignScale::largestSize, u"Hozonix"_s});
        DesignScale::instance().follow(&*window);
        shell = new MainView(manager, MainView::pages());
        window->setCentralWidget(shell);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(&*window));
    }

    // Lets the screens load their data and settle.
    void settle()
    {
        // The first wait ends the work already started. The pause then runs the event loop, where
        // arriving results can start more loading, which the second wait covers before the last
        // queued events are handled.
        DataRunner::waitForDone();
        QTest::qWait(150);
        DataRunner::waitForDone();
        QCoreApplication::processEvents();
    }

    // Reads the whole window as it stands, so settle() should come first. It reports layout faults
    // itself, which makes both window sizes subject to them.
    Measure measure(const QList<DesignedControl> &controls)
    {
        Measure result;
        for (const DesignedControl &control : controls) {
            // A document's viewer comes once the reader has opened its file.
            QWidget *widget = nullptr;
            // Polls while the event loop runs and goes on as soon as the control is visible, after
            // 10 seconds at the latest. The result is not needed, as a null widget tells of the
            // timeout.
            QTest::qWaitFor([&] { return (widget = findControl(&*window, control.name)) != nullptr; }, 10000);
            if (!widget) {
                // qFail() only records the failure; the return leaves this function with a partial
                // result, and the caller must stop the test.
                QTest::qFail(qPrintable(u"no visible "_s % control.name), __FILE__, __LINE__);
                return result;
            }
            result.controls.insert(control.name, widget->size());
        }
        result.headings = headingFonts(&*window);
        result.wholeTexts = wholeTexts(&*window);
        const QStringList faults = layoutFaults(&*window);
        if (!faults.isEmpty())
            QTest::qFail(qPrintable(faults.join(u"\n"_s)), __FILE__, __LINE__);
        return result;
    }

private Q_SLOTS:
    void init()
    {
        root.emplace();
        outside.emplace();
        FileDataService().registGroups({GroupName(u"グループＡ"_s)});
        SampleTab tab;
        tab.supplier = u"株式会社山田商事"_s;
        tab.itemName = u"事務用品"_s;
        // The second, default tab is needed by the "edit, last tab" row, which waits until the
        // edit screen shows two tabs.
        registerDocument(writePdf(outside->filePath(u"請求書.pdf"_s)), {tab, SampleTab()}, 1);
        UserAction::takeFailures();
    }
    void cleanup()
    {
        window.reset();
        DataRunner::waitForDone();
        root.reset();
    }

    // Each row pairs a function that brings up a screen with the controls to measure there. An
    // empty list still has its layout, headings and texts checked.
    void screensGrowWithTheWindow_data()
    {
        using Open = OpenScreen;
        QTest::addColumn<Open>("open");
        QTest::addColumn<QList<DesignedControl>>("controls");
        // The name is captured by value because the function runs later, in the test, when the
        // arguments of this call are gone.
        const auto screen = [](const QString &name) {
            return Open([name](QWidget *window, MainView *shell) { openScreen(window, shell, name); });
        };
        // Builds an opener from another one: it runs the first, then clicks a button on the screen
        // that brought up. This reaches dialogs behind a screen.
        const auto then = [](Open first, const QString &button) {
            return Open([first, button](QWidget *window, MainView *shell) {
                first(window, shell);
                QTest::qWait(100);
                QAbstractButton *control = buttonWithText(window, button);
                // Leaves only this inner function when the button is missing; the test notices
                // through currentTestFailed().
                QVERIFY2(control, qPrintable(button));
                // A click on a disabled button does nothing, so the test waits until the screen
                // enables it.
                QTRY_VERIFY(control->isEnabled());
                QTest::mouseClick(control, Qt::LeftButton);
            });
        };
        const DesignedControl wideButton200 {u"キャンセル"_s, {200, 50}};
        // Worked through for the navigation: 230 x 900 at first, then 230 * 1.40625 = 323.4 wide,
        // where 323 and 324 pass, and 1200 high.
        QTest::newRow("main") << screen(u"main"_s)
                              << QList<DesignedControl> {{u"sideNavigation"_s, {230, 900}},
                                                         {u"グループ管理"_s, {200, 50}},
                                                         {u"ファイル登録"_s, {200, 50}}};
        QTest::newRow("search") << screen(u"search"_s)
                                << QList<DesignedControl> {{u"条件クリア"_s, {160, 50}}, {u"conditionPanel"_s, {0, 280}}};
        QTest::newRow("backup") << screen(u"backup"_s) << QList<DesignedControl> {{u"executeButton"_s, {200, 50}}};
        QTest::newRow("restore") << screen(u"restore"_s) << QList<DesignedControl> {{u"executeButton"_s, {200, 50}}};
        QTest::newRow("settings") << screen(u"settings"_s) << QList<DesignedControl> {};
        QTest::newRow("information") << screen(u"information"_s) << QList<DesignedControl> {};
        QTest::newRow("registration") << screen(u"registration"_s)
                                      << QList<DesignedControl> {{u"addTabButton"_s, {200, 50}},
                                                                 {u"取引先の選択"_s, {200, 50}},
                                                                 {u"registerButton"_s, {200, 50}}, wideButton200};
        // The viewer has no fixed size, yet it is listed: measure() waits for it, so the readings
        // after it include the opened document.
        QTest::newRow("edit") << screen(u"edit"_s)
                              << QList<DesignedControl> {{u"pdfViewer"_s, {0, 0}},
                                                         {u"replaceButton"_s, {200, 50}},
                                                         {u"差替履歴"_s, {110, 50}},
                                                         {u"関連ファイル"_s, {130, 50}}, wideButton200};
        QTest::newRow("edit, last tab") << Open([](QWidget *window, MainView *shell) {
            openScreen(window, shell, u"edit"_s);
            auto *tabs = window->findChild<QTabBar *>(u"archiveTabs"_s);
            // The tabs come with the document's data. Without this wait tabRect(1) could be an
            // empty rectangle and the click would miss the second tab.
            QTRY_COMPARE(tabs->count(), 2);
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        }) << QList<DesignedControl> {{u"removeTabButton"_s, {120, 50}}};
        QTest::newRow("groups") << screen(u"groups"_s)
                                << QList<DesignedControl> {{u"グループ追加"_s, {200, 50}}, {u"ファイル追加"_s, {120, 40}}};
        QTest::newRow("replacement history") << then(screen(u"edit"_s), u"差替履歴"_s)
                                             << QList<DesignedControl> {{u"closeButton"_s, {200, 50}},
                                                                        {u"historyList"_s, {400, 0}}};
        QTest::newRow("group choice") << then(screen(u"edit"_s), u"選　択"_s)
                                      << QList<DesignedControl> {{u"グループ追加"_s, {200, 50}}};
        // Only the card's width is given by the design; its height is left unchecked, as for the
        // group name dialog.
        QTest::newRow("supplier dialog") << then(screen(u"edit"_s), u"取引先の選択"_s)
                                         << QList<DesignedControl> {{u"supplierCard"_s, {460, 0}}};
        QTest::newRow("group name dialog") << then(screen(u"groups"_s), u"グループ追加"_s)
                                           << QList<DesignedControl> {{u"groupDialogCard"_s, {480, 0}}};
        QTest::newRow("date picker") << Open([](QWidget *window, MainView *shell) {
            openScreen(window, shell, u"search"_s);
            auto *from = window->findChild<NewSearchTextBoxTradingDateFrom *>();
            QTest::mouseClick(from->findChild<QLineEdit *>(u"fieldEntry"_s), Qt::LeftButton);
        }) << QList<DesignedControl> {};
        QTest::newRow("question") << Open([](QWidget *window, MainView *) { window->close(); })
                                  << QList<DesignedControl> {};
        QTest::newRow("alert and snack bar") << Open([](QWidget *window, MainView *shell) {
            Dialogs::alertDialog(u"ファイルを読み込めませんでした。"_s, shell, u"エラー"_s);
            Dialogs::showSnackBar(window, u"登録しました。"_s);
        }) << QList<DesignedControl> {};
    }

    // Measures at the design size, enlarges the window, measures again and compares the two. The
    // first reading is checked exactly, since the scale is 1 there, and the second with a small
    // tolerance.
    void screensGrowWithTheWindow()
    {
        using Open = OpenScreen;
        QFETCH(Open, open);
        QFETCH(QList<DesignedControl>, controls);
        openWindow();
        QCOMPARE(window->size(), DesignScale::designSize);
        open(&*window, shell);
        // A failed check inside the opener ends only the opener, so the test has to stop here
        // itself.
        if (QTest::currentTestFailed())
            return;
        settle();
        const Measure design = measure(controls);
        if (QTest::currentTestFailed())
            return;
        for (const DesignedControl &control : controls) {
            const QSize size = design.controls.value(control.name);
            if (control.designSize.width())
                QCOMPARE(size.width(), control.designSize.width());
            if (control.designSize.height())
                QCOMPARE(size.height(), control.designSize.height());
        }

        window->resize(largeWindow);
        // The scale follows the resize with a delay, so it is waited for. 1200.0 keeps the
        // division in floating point; with integers the expected ratio would be 1.
        QTRY_COMPARE(DesignScale::instance().heightRatio(), 1200.0 / 900);
        settle();
        const Measure large = measure(controls);
        if (QTest::currentTestFailed())
            return;
        const qreal widthRatio = DesignScale::instance().widthRatio();
        QCOMPARE(widthRatio, 1800.0 / 1280);
        for (const DesignedControl &control : controls) {
            const QSize size = large.controls.value(control.name);
            const QString shown = u"%1: %2 x %3"_s.arg(control.name).arg(size.width()).arg(size.height());
            // One pixel of slack allows for rounding: 200 becomes 281.25, so 281 and 282 pass, and
            // a height of 50 becomes 66.67, so 66 and 67 pass.
            if (control.designSize.width())
                QVERIFY2(std::abs(size.width() - control.designSize.width() * widthRatio) <= 1, qPrintable(shown));
            if (control.designSize.height())
                QVERIFY2(std::abs(size.height() - control.designSize.height() * 1200.0 / 900) <= 1, qPrintable(shown));
        }
        // Goes by the headings of the first reading, each of which must still be visible under the
        // same text. A 30-point heading should reach 42.19 points, and 41.44 to 42.94 pass; 0.75
        // point is one pixel at 96 dots per inch.
        for (auto heading = design.headings.cbegin(); heading != design.headings.cend(); ++heading) {
            QVERIFY2(large.headings.contains(heading.key()), qPrintable(heading.key()));
            QVERIFY2(std::abs(large.headings.value(heading.key()) - heading.value() * widthRatio) <= 0.75,
                     qPrintable(u"%1: %2 pt, then %3 pt"_s.arg(heading.key())
                                    .arg(heading.value())
                                    .arg(large.headings.value(heading.key()))));
        }
        // A page of a PDF at zoom 1 grows with everything else.
        for (const QPdfView *pdf : window->findChildren<QPdfView *>())
            QCOMPARE(pdf->zoomFactor(), widthRatio);
        // Only texts that were whole before and are no longer whole count. One already cut at the
        // design size is not reported here.
        const QSet<QString> cut = design.wholeTexts - large.wholeTexts;
        QVERIFY2(cut.isEmpty(), qPrintable(u"cut short in the large window: "_s % QStringList(cut.values()).join(u", "_s)));
        QVERIFY(UserAction::takeFailures().isEmpty());
    }

    void windowKeepsItsLimits()
    {
        openWindow();
        QCOMPARE(window->size(), DesignScale::designSize);
        // The distance between the centres of the window and of the usable screen.
        // manhattanLength() adds both parts, so 3 across and 5 down, 8 in all, still passes.
        const QPoint offCentre = window->geometry().center() - window->screen()->availableGeometry().center();
        QVERIFY(offCentre.manhattanLength() <= 8); // the frame's border is not known before the window shows
        // Requests and results pair up by index. Each side is limited on its own: 1800 x 800 keeps
        // its width and is raised to 900 in height, while 1500 x 1000 lies within the limits and
        // stays.
        const QList<QSize> requests {{1000, 700}, {2400, 1600}, {1800, 800}, {1500, 1000}};
        const QList<QSize> results {{1280, 900}, {1800, 1200}, {1800, 900}, {1500, 1000}};
        for (qsizetype i = 0; i < requests.size(); ++i) {
            // The widget applies its limits at once, so the size is compared directly.
            window->resize(requests[i]);
            QCOMPARE(window->size(), results[i]);
            // The same request through the native window, as when the user drags the frame. The
            // answer comes back as an event, hence the waiting comparison. The handle exists
            // because openWindow() has shown the window.
            window->windowHandle()->resize(requests[i]);
            QTRY_COMPARE(window->size(), results[i]);
            QTRY_COMPARE(DesignScale::instance().widthRatio(), results[i].width() / 1280.0);
            QTRY_COMPARE(DesignScale::instance().heightRatio(), results[i].height() / 900.0);
        }
        // A window manager that ignores the limits still leaves the screens within them.
        window->setMinimumSize(QSize(0, 0));
        window->resize(900, 600);
        QTRY_COMPARE(window->size(), QSize(900, 600));
        // The scale stops at 1 instead of falling to 900 / 1280 = 0.70, so the screens keep their
        // design size in a window too small for them. It was above 1 after the last request, so
        // this waits for a real change.
        QTRY_COMPARE(DesignScale::instance().widthRatio(), 1.0);
        QCOMPARE(DesignScale::instance().heightRatio(), 1.0);
    }

    // Every icon is its glyph of the icon font (a name the font does not know draws nothing), drawn
    // inside the square it is given.
    void everyIconIsDrawnInsideItsSquare()
    {
        // Walks the enum by number, so the shapes must be consecutive, and one placed before the
        // first or after the last named here would go untested.
        for (int shape = int(IconShape::warning); shape <= int(IconShape::upload); ++shape) {
            QImage drawn(48, 48, QImage::Format_ARGB32_Premultiplied);
            drawn.fill(Qt::transparent);
            QPainter painter(&drawn);
            // The 32-pixel square leaves a margin of 8 pixels all round, so drawing that strays
            // outside lands on the image and is seen.
            paintIcon(painter, IconShape(shape), Qt::blue, QRectF(8, 8, 32, 32));
            painter.end();
            int inside = 0;
            for (int y = 0; y < drawn.height(); ++y) {
                for (int x = 0; x < drawn.width(); ++x) {
                    if (qAlpha(drawn.pixel(x, y)) == 0)
                        continue;
                    // Accepts pixels 7 to 40, which is the square's own 8 to 39 plus one pixel on
                    // each side for smoothed edges.
                    QVERIFY2(QRect(7, 7, 34, 34).contains(x, y), qPrintable(u"icon %1 at %2,%3"_s.arg(shape).arg(x).arg(y)));
                    ++inside;
                }
            }
            // More than 40 of the square's 1024 pixels must be touched, which an empty drawing or
            // a few stray dots cannot reach.
            QVERIFY2(inside > 40, qPrintable(u"icon %1 draws nothing"_s.arg(shape)));
        }
    }

    // Icons are drawn at the pixels they are shown with, never enlarged from a smaller picture.
    void iconsAreSharpAtEveryDensity()
    {
        const QIcon icon = paintedIcon(IconShape::upload, Qt::blue);
        for (const qreal ratio : {1.0, 1.5, 2.0, 3.0}) {
            const QPixmap shown = icon.pixmap(QSize(24, 24), ratio);
            QCOMPARE(shown.devicePixelRatio(), ratio);
            // The size in device pixels grows with the ratio: 24 gives 36 at 1.5 and 72 at 3.0.
            QCOMPARE(shown.size(), QSize(24, 24) * ratio);
            // The same as the icon drawn directly on as many device pixels.
            QImage drawn(shown.size(), QImage::Format_ARGB32_Premultiplied);
            // A new QImage holds undefined pixels, so it must be cleared before the comparison
            // below means anything.
            drawn.fill(Qt::transparent);
            QPainter painter(&drawn);
            paintIcon(painter, IconShape::upload, Qt::blue, QRectF(QPointF(), QSizeF(shown.size())));
            painter.end();
            // Set only after painting. Before it, the painter would count in logical units, and at
            // ratio 2 the 48-unit square would spread over 96 pixels.
            drawn.setDevicePixelRatio(ratio);
            // Images of different formats never compare equal, so the icon's picture is brought to
            // the format of the drawn one.
            QCOMPARE(shown.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied), drawn);
        }
        // The window's buttons ask for their icons at the display's density and the scaled size.
        openWindow();
        window->resize(largeWindow);
        // The button's icon size follows the scale, so it is read only after the new ratio has
        // arrived.
        QTRY_COMPARE(DesignScale::instance().widthRatio(), 1800.0 / 1280);
        auto *toggle = shell->findChild<QToolButton *>(u"navigationToggle"_s);
        QCOMPARE(toggle->iconSize(), QSize(34, 34));
        // Asks with the button's own size and the window's density: at a pixel ratio of 2 the
        // picture must be 68 x 68.
        const QPixmap shown = toggle->icon().pixmap(toggle->iconSize(), window->devicePixelRatio());
        QCOMPARE(shown.size(), toggle->iconSize() * window->devicePixelRatio());
    }
};

QTEST_MAIN(TestScaling)
#include "tst_scaling.moc"
