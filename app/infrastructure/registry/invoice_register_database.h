#pragma once

#include "domain/entities/registered_issuer.h"
#include "domain/models/registration_check.h"
#include "invoice_register_csv.h"

#include <QString>

#include <memory>
#include <optional>

struct sqlite3_stmt;
namespace SQLite {
class Database;
}

namespace hozonix {

class RegisterImportLock;

// The held copy of the tax agency's register: a database of its own beside the store (not in
// backups: it can always be downloaded again), with only what a check needs.
class InvoiceRegisterDatabase
{
public:
    static QString path();

    // The registration, or nothing when the copy does not hold it (or there is no copy).
    // Safe from any thread; a copy swapped in meanwhile, by this or another process, is seen.
    static std::optional<RegisteredIssuer> find(qint64 number);
    // How current the copy is; nothing when there is none.
    static std::optional<RegisterSummary> summary();
    // What the held copy says of the first registration number in the text on the day.
    static RegistrationCheck check(const QString &text, const std::optional<QDate> &tradingDate);

    // A new copy: the held one copied into a new file of its own beside it, changed, and swapped
    // in by commit(). Until then the held copy stays as it was; an update dropped (an error, a
    // cancel) or cut off (a killed process) leaves it so, and its leftover is removed by the next
    // one. Only the holder of the import lock makes one.
    class Update
    {
    public:
        explicit Update(const RegisterImportLock &lock);
        ~Update();
        Update(const Update &) = delete;
        Update &operator=(const Update &) = delete;

        // Takes the row unless the copy holds a newer state of the registration.
        void apply(const InvoiceRegisterCsv::Row &row);
        // Writes the new copy to disk and puts it in place of the held one.
        RegisterSummary commit(int newestUpdate);
        // The held copy could not be read and the new one starts empty.
        bool startedAfresh() const { return m_startedAfresh; }

    private:
        void open();

        QString m_path;
        std::unique_ptr<SQLite::Database> m_database;
        sqlite3_stmt *m_upsert = nullptr;
        bool m_swapped = false;
        bool m_startedAfresh = false;
    };
};

} // namespace hozonix
