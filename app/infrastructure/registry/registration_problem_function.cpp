/*
 * Makes the register check callable from SQL: each call turns its two SQL values into a remark and
 * an optional day, asks the held register and answers 1 or 0. Installing binds the function to one
 * connection, so every connection whose queries use it needs its own call.
 */
#include "registration_problem_function.h"

#include "invoice_register_database.h"

#include <SQLiteCpp/Database.h>
#include <sqlite3.h>

#include <QDate>

namespace hozonix {

namespace {

QString textOf(sqlite3_value *value)
{
    // The text is fetched before its byte count, since fetching may convert the value to UTF-8 and
    // change its length. SQL NULL becomes an empty string.
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
    return text ? QString::fromUtf8(text, sqlite3_value_bytes(value)) : QString();
}

void registrationProblem(sqlite3_context *context, int, sqlite3_value **arguments)
{
    try {
        const QString remarks = textOf(arguments[0]);
        // Most remarks hold no number at all: a quick look spares them the register.
        if (!remarks.contains(u'T') && !remarks.contains(u'Ｔ')) {
            sqlite3_result_int(context, 0);
            return;
        }
        // Ten characters keep the date of a longer value: "2024-05-01 09:30" gives 2024-05-01. An
        // empty or malformed date is passed on as no day.
        const QDate day = QDate::fromString(textOf(arguments[1]).left(10), QStringLiteral("yyyy-MM-dd"));
        const RegistrationCheck check = InvoiceRegisterDatabase::check(
            remarks, day.isValid() ? std::optional(day) : std::nullopt);
        sqlite3_result_int(context, check.needsLook() ? 1 : 0);
    } catch (const std::exception &error) {
        // A C++ exception must not unwind through SQLite's C frames, so it becomes an error of the
        // running statement.
        sqlite3_result_error(context, error.what(), -1);
    }
}

} // namespace

void installRegistrationProblemFunction(SQLite::Database &connection)
{
    const int result = sqlite3_create_function_v2(connection.getHandle(), "registration_problem", 2, SQLITE_UTF8,
                                                  nullptr, registrationProblem, nullptr, nullptr, nullptr);
    if (result != SQLITE_OK)
        throw SQLite::Exception(connection.getHandle(), result);
}

} // namespace hozonix
