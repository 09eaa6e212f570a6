#pragma once

#include "domain/entities/mail_origin.h"
#include "infrastructure/database/db_transaction.h"
#include "document_texts_table_provider.h"

#include <QList>
#include <QStringList>

#include <optional>

namespace hozonix {

// Access to the table "mail_origins" beside the documents' own: for each document that arrived
// by mail, the mail it came in, written in the registration's transaction.
class MailOriginsTableProvider
{
public:
    static QStringList createQueries();

    void transRecord(DbTransaction &transaction, qint64 electricFileId, const MailOrigin &origin);
    std::optional<MailOrigin> select(SQLite::Database &connection, qint64 electricFileId);
    // Whether a document was registered as the mail itself, from a mail with these bytes.
    bool mailKept(SQLite::Database &connection, const QString &mailSha256);
    // The suppliers that earlier documents from the sender were stored with (on their first
    // record), with how many documents each, as clues ("MAIL:" and the address).
    QList<ClueChoice> choicesFor(SQLite::Database &connection, const QString &clue, const QString &address);
};

} // namespace hozonix
