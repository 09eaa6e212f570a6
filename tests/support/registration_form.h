#pragma once

#include "presentation/view/file_add_area/file_add_area_view.h"
#include "presentation/widgets/file_drop_area.h"
#include "presentation/widgets/text_box.h"
#include "widget_helpers.h"

namespace hozonix::test {

// Drops a file on a registration page and fills what a registration needs: the trading date as
// the date picker leaves it, the supplier and the amount typed.
inline void fillRegistration(FileAddAreaView *page, const QString &file)
{
    dropFiles(page->findChild<FileDropArea *>(), {file});
    RegistrationForm &form = page->form();
    FileInformationCreate record = form.record();
    record.archives.first().archivesTradingDate = ArchivesTradingDate(QDateTime(QDate(2024, 1, 15), QTime()));
    form.replace(record);
    typeText(page->findChild<TextBox *>(QStringLiteral("supliersName"))->entry(), QStringLiteral("山田"));
    typeText(page->findChild<TextBox *>(QStringLiteral("money"))->entry(), QStringLiteral("100"));
}

} // namespace hozonix::test
