#pragma once

#include <QStringList>

namespace hozonix::cli {

// "hozonix-cli mail fetch [--server HOST] …": the mailbox's new mails into the mail inbox, for a
// timer; the settings' values where an option is left out.
int mailCommand(const QStringList &arguments);

} // namespace hozonix::cli
