#pragma once

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <string_view>
#include <utility>

namespace hozonix {

// A statement prepared and read through SQLite's own calls, for reading many rows: the wrapper's
// column objects would cost more than the reading.
class RawStatement
{
public:
    RawStatement(SQLite::Database &database, const QString &sql)
        : m_database(database.getHandle())
    {
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(m_database, text.constData(), int(text.size()), &m_statement, nullptr) != SQLITE_OK)
            throw SQLite::Exception(m_database, sqlite3_errcode(m_database));
    }
    ~RawStatement() { sqlite3_finalize(m_statement); }
    RawStatement(const RawStatement &) = delete;
    RawStatement &operator=(const RawStatement &) = delete;

    // Runs it again from the start with this value for its one parameter.
    void restart(qint64 value)
    {
        sqlite3_reset(m_statement);
        sqlite3_bind_int64(m_statement, 1, value);
    }
    // Runs it again from the start (with the parameters it has).
    void reset() { sqlite3_reset(m_statement); }
    // The texts for its parameters, in order.
    void bindTexts(const QStringList &texts)
    {
        for (int i = 0; i < texts.size(); ++i) {
            const QByteArray text = texts[i].toUtf8();
            sqlite3_bind_text(m_statement, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        }
    }
    bool step()
    {
        const int result = sqlite3_step(m_statement);
        if (result == SQLITE_ROW)
            return true;
        if (result == SQLITE_DONE)
            return false;
        throw SQLite::Exception(m_database, result);
    }

    int type(int column) const { return sqlite3_column_type(m_statement, column); }
    qint64 integer(int column) const { return sqlite3_column_int64(m_statement, column); }
    std::string_view text(int column) const
    {
        const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
        return std::string_view(bytes, size_t(sqlite3_column_bytes(m_statement, column)));
    }
    // A value that only equality with an integer can meet: the integer, or `nothing` (and whether
    // the integer is `nothing` itself).
    std::pair<qint64, bool> integerOr(int column, qint64 nothing) const
    {
        if (type(column) != SQLITE_INTEGER)
            return { nothing, false };
        const qint64 value = integer(column);
        return { value, value == nothing };
    }

private:
    sqlite3 *m_database;
    sqlite3_stmt *m_statement = nullptr;
};

} // namespace hozonix
