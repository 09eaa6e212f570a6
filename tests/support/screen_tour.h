#pragma once

#include "presentation/ui_kit/full_page.h"
#include "presentation/view/shell/main_view.h"
#include "presentation/widgets/result_grid.h"
#include "support/widget_helpers.h"

#include <QAbstractButton>
#include <QTest>
#include <QToolButton>

namespace hozonix::test {

// The screens a user reaches from the main window.
inline const QStringList everyScreen {QStringLiteral("main"),   QStringLiteral("registration"), QStringLiteral("edit"),
                                      QStringLiteral("search"), QStringLiteral("groups"),       QStringLiteral("backup"),
                                      QStringLiteral("restore"), QStringLiteral("settings"),     QStringLiteral("information")};

// Opens a screen the way the user does: a click on the side navigation, or on a button or row of
// the list. The list must hold a document for "edit".
inline void openScreen(QWidget *window, MainView *shell, const QString &screen)
{
    static const QStringList navigation {QStringLiteral("main"), QStringLiteral("search"), QStringLiteral("backup"),
                                         QStringLiteral("restore"), QStringLiteral("settings"), QStringLiteral("information")};
    const auto navigate = [shell](qsizetype index) {
        QTest::mouseClick(shell->findChild<QToolButton *>(QStringLiteral("navigation_%1").arg(index)), Qt::LeftButton);
    };
    if (navigation.contains(screen)) {
        navigate(navigation.indexOf(screen));
        return;
    }
    navigate(0);
    if (screen == QStringLiteral("edit")) {
        ResultGrid *grid = nullptr;
        QTRY_VERIFY((grid = window->findChild<ResultGrid *>()) && grid->model() && grid->model()->rowCount() > 0);
        const QPoint row = grid->visualRect(grid->model()->index(0, 4)).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, row);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, row);
    } else {
        QAbstractButton *button = buttonWithText(shell, screen == QStringLiteral("groups") ? QStringLiteral("グループ管理")
                                                                                            : QStringLiteral("ファイル登録"));
        QTRY_VERIFY(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QTRY_VERIFY(window->findChild<FullPage *>());
}

} // namespace hozonix::test
