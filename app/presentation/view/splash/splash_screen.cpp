#include "splash_screen.h"

#include "application/services/file_data/file_data_service.h"
#include "application/services/version/version_service.h"
#include "presentation/ui_kit/design_scale.h"
#include "presentation/ui_kit/dialogs.h"
#include "utilities/data_runner.h"
#include "utilities/error_text.h"
#include "utilities/logging.h"
#include "utilities/startup_probe.h"
#include "utilities/store_permissions.h"
#include "utilities/utility_file_access.h"
#include "utilities/utility_package_info.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

// A store that an earlier version left open to other users becomes its owner's only. A store
// that cannot be narrowed (files of another owner) is still used; the log says why.
void restrictStoreToOwner()
{
    try {
        if (const qint64 changed = store_permissions::tighten(UtilityFileAccess::localPath()))
            qCInfo(lcUi) << "the data folder was readable by other users:" << changed
                         << "folders and files are now readable by their owner only";
    } catch (const std::exception &error) {
        qCWarning(lcUi).noquote() << u"SplashScreen restrictStoreToOwner error -> "_s % errorText(error);
    }
}

} // namespace

SplashScreen::SplashScreen(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"splashScreen"_s);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(u"#splashScreen { background: white; }"_s);

    auto *picture = new QLabel(this);
    picture->setObjectName(u"splashPicture"_s);
    DesignScale &scale = DesignScale::instance();
    scale.bind(picture, [picture, &scale] { picture->setFixedSize(scale.square(400)); });
    picture->setScaledContents(true);
    m_picture = picture;
    m_opacity = new QGraphicsOpacityEffect(picture);
    m_opacity->setOpacity(0.0);
    picture->setGraphicsEffect(m_opacity);

    m_preparation = new QLabel(u"データを準備しています（初回のみ）"_s, this);
    m_preparation->setObjectName(u"splashPreparation"_s);
    m_preparation->setAlignment(Qt::AlignCenter);
    scaled::setStyleSheet(m_preparation, u"color: #555555; font-size: 11pt;"_s);
    m_preparationBar = new QProgressBar(this);
    m_preparationBar->setObjectName(u"splashPreparationBar"_s);
    m_preparationBar->setTextVisible(false);
    scaled::setFixedSize(m_preparationBar, 400, 8);
    // Hidden but laid out, so that the picture stays where it is when they appear.
    for (QWidget *widget : std::initializer_list<QWidget *> { m_preparation, m_preparationBar }) {
        QSizePolicy policy = widget->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        widget->setSizePolicy(policy);
        widget->hide();
    }

    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(picture, 0, Qt::AlignCenter);
    layout->addWidget(m_preparation, 0, Qt::AlignHCenter);
    layout->addWidget(m_preparationBar, 0, Qt::AlignHCenter);
    layout->addStretch();
}

void SplashScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_started)
        return;
    m_started = true;

    // The picture is still invisible in the first frames: it is read when it starts to appear.
    QTimer::singleShot(fadeDelayMilliseconds, this, [this] {
        m_picture->setPixmap(QPixmap(u":/images/icons/hozonix-splash-400x400.png"_s));
        auto *fade = new QPropertyAnimation(m_opacity, "opacity", this);
        fade->setDuration(fadeMilliseconds);
        fade->setStartValue(0.0);
        fade->setEndValue(1.0);
        fade->setEasingCurve(QEasingCurve::InOutQuad);
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    });
    m_shown.start();
    startup_probe::mark("splash shown");
    _start();
    QTimer::singleShot(displayMilliseconds, this, [this] {
        m_displayed = true;
        finishWhenReady();
    });
}

QCoro::Task<void> SplashScreen::_start()
{
    QPointer<SplashScreen> self(this);
    auto initialized = _initialize(window(), self);
    co_await std::move(initialized);
    if (!self)
        co_return;
    m_initialized = true;
    finishWhenReady();
}

void SplashScreen::showPreparation(qint64 done, qint64 total)
{
    m_preparation->show();
    m_preparationBar->show();
    // The bar counts in thousandths, whatever the number of records.
    m_preparationBar->setRange(0, 1000);
    m_preparationBar->setValue(total > 0 ? int(done * 1000 / total) : 1000);
}

void SplashScreen::finishWhenReady()
{
    const bool preparing = m_preparation->isVisibleTo(this) && !m_initialized;
    if (m_finished || !m_displayed || preparing)
        return;
    m_finished = true;
    startup_probe::leaveOut(int(m_shown.elapsed()));
    Q_EMIT finished();
}

QCoro::Task<void> SplashScreen::_initialize(QPointer<QWidget> window, QPointer<SplashScreen> splash)
{
    // Heard on the data thread, shown on this one while the splash is there.
    const auto progress = [splash](qint64 done, qint64 total) {
        QMetaObject::invokeMethod(qApp, [splash, done, total] {
            if (splash)
                splash->showPreparation(done, total);
        }, Qt::QueuedConnection);
    };
    try {
        UtilityPackageInfo::getInfo();
        // Before anything opens a database: finish a restore that was cut short and clear what
        // killed work left.
        co_await DataRunner::run([] {
            FileDataService::recoverAtStart();
            restrictStoreToOwner();
        });
        const VersionStatus result =
            co_await DataRunner::run([] { return VersionService().databaseVersionCheck(DbSelect::mydb); });
        qCDebug(lcUi).noquote() << u"SplashScreen._initialize vResult -> "_s + versionStatusName(result);
        if (result == VersionStatus::newer) {
            co_await Dialogs::alertDialogFuture(window);
            co_return;
        }
        auto prepared = DataRunner::run([progress] {
            try {
                FileDataService().prepareStore(progress);
            } catch (const std::exception &error) {
                // The newest list, which needs the data next, tells the user.
                qCWarning(lcUi).noquote() << u"SplashScreen._initialize prepareStore error -> "_s % errorText(error);
            }
        });
        co_await std::move(prepared);
        if (result == VersionStatus::older)
            co_await DataRunner::run([] { VersionService().setVersion(); });
    } catch (const std::exception &error) {
        Dialogs::alertDialog(errorText(error), window, u"エラー"_s);
    }
}

} // namespace hozonix
