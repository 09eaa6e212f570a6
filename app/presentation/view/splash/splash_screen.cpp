#include "splash_screen.h"

#include "application/services/file_data/file_data_service.h"
#include "application/services/version/version_service.h"
#include "presentation/view/component/common/design_scale.h"
#include "presentation/view/component/common/my_dialog.h"
#include "utilities/data_runner.h"
#include "utilities/error_text.h"
#include "utilities/logging.h"
#include "utilities/startup_probe.h"
#include "utilities/utility_package_info.h"

#include <QElapsedTimer>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPropertyAnimation>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace hozonix {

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
    picture->setPixmap(QPixmap(u":/images/icons/hozonix-splash-400x400.png"_s));
    m_opacity = new QGraphicsOpacityEffect(picture);
    m_opacity->setOpacity(0.0);
    picture->setGraphicsEffect(m_opacity);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(picture, 0, Qt::AlignCenter);
}

void SplashScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_started)
        return;
    m_started = true;

    QTimer::singleShot(fadeDelayMilliseconds, this, [this] {
        auto *fade = new QPropertyAnimation(m_opacity, "opacity", this);
        fade->setDuration(fadeMilliseconds);
        fade->setStartValue(0.0);
        fade->setEndValue(1.0);
        fade->setEasingCurve(QEasingCurve::InOutQuad);
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    });
    _initialize(window());
    QElapsedTimer shown;
    shown.start();
    QTimer::singleShot(displayMilliseconds, this, [this, shown] {
        startup_probe::leaveOut(int(shown.elapsed()));
        Q_EMIT finished();
    });
}

QCoro::Task<void> SplashScreen::_initialize(QPointer<QWidget> window)
{
    try {
        UtilityPackageInfo::getInfo();
        // Before anything opens a database: finish a restore that was cut short.
        co_await DataRunner::run([] { FileDataService::recoverDataFolders(); });
        const VersionStatus result =
            co_await DataRunner::run([] { return VersionService().databaseVersionCheck(DbSelect::mydb); });
        qCDebug(lcUi).noquote() << u"SplashScreen._initialize vResult -> "_s + versionStatusName(result);
        if (result == VersionStatus::newer)
            co_await MyDialog::alertDialogFuture(window);
        else if (result == VersionStatus::older)
            co_await DataRunner::run([] { VersionService().setVersion(); });
    } catch (const std::exception &error) {
        MyDialog::alertDialog(errorText(error), window, u"エラー"_s);
    }
}

} // namespace hozonix
