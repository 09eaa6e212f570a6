#include "app_root.h"

#include "main_view.h"
#include "presentation/ui_kit/design_scale.h"
#include "presentation/ui_kit/dialogs.h"
#include "presentation/view/splash/splash_screen.h"
#include "utilities/startup_probe.h"
#include "window_manager.h"

#include <QApplication>
#include <QFontDatabase>
#include <QIcon>
#include <QLibraryInfo>
#include <QMainWindow>
#include <QTimer>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace hozonix {

AppRoot::AppRoot(QMainWindow *window)
    : QObject(window)
    , m_window(window)
    , m_windowManager(new WindowManager(window))
{
}

QLocale AppRoot::resolveLocale(const QLocale &system)
{
    if (system.language() == QLocale::Japanese)
        return QLocale(QLocale::Japanese, QLocale::Japan);
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

void AppRoot::start()
{
    installLocale();
    // The first frame does without the icon: it is read once the window shows.
    QTimer::singleShot(0, m_window, [window = m_window] {
        window->setWindowIcon(QIcon(u":/images/icons/hozonix-icon-256.png"_s));
    });
    m_windowManager->prepare(
        {DesignScale::designSize, true, DesignScale::designSize, DesignScale::largestSize, u"Hozonix"_s});
    DesignScale::instance().follow(m_window);
    // A second start brings this window forward through the host; one that was minimised also
    // says why it appeared. The host's window is known here only as a QMainWindow, hence by name.
    if (m_window->metaObject()->indexOfSignal("restoredForSecondStart()") >= 0)
        connect(m_window, SIGNAL(restoredForSecondStart()), this, SLOT(tellAlreadyRunning()));

    auto *splash = new SplashScreen;
    connect(splash, &SplashScreen::finished, this, &AppRoot::showMainView);
    m_window->setCentralWidget(splash);
    m_windowManager->showAndFocus();
    startup_probe::mark("splash made");
}

void AppRoot::tellAlreadyRunning()
{
    Dialogs::showSnackBar(m_window->centralWidget(), u"Hozonix はすでに起動しています。"_s);
}

void AppRoot::installLocale()
{
    QLocale::setDefault(resolveLocale(QLocale::system()));
    // The program speaks Japanese whatever the locale, so Qt's own texts (file dialogs, standard
    // buttons) do too.
    auto *translator = new QTranslator(this);
    if (translator->load(QLocale(QLocale::Japanese), u"qtbase"_s, u"_"_s,
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    const QString japanese = u"Noto Sans CJK JP"_s;
    if (QFontDatabase::hasFamily(japanese)) {
        QFont font = QApplication::font();
        font.setFamilies({japanese});
        QApplication::setFont(font);
    }
}

void AppRoot::showMainView()
{
    startup_probe::mark("splash over");
    m_window->setCentralWidget(new MainView(m_windowManager, MainView::pages()));
    startup_probe::mark("main view built");
}

} // namespace hozonix
