/*
 * Checks the value types' construction rules, their exact error messages and their text forms. The
 * rule rows name a type as text; a table turns that name into a function that constructs the type
 * from a QVariant, and the outcome comes back as a string that can be compared with the row's
 * message. Formatting, money input and file name splitting are tested directly on the types. The
 * expected messages are compared letter for letter, so their spelling here must match what the
 * types raise.
 */
#include "domain/models/exceptions.h"
#include "domain/models/validation.h"
#include "domain/values/archives/archives_values.h"
#include "domain/values/common/common_values.h"
#include "domain/values/electric_files/electric_files_values.h"
#include "domain/values/groups/groups_values.h"
#include "domain/values/physical_files/physical_files_values.h"

#include <QTest>

#include <functional>

using namespace hozonix;
using namespace Qt::StringLiterals;

namespace {

using Make = std::function<void(const QVariant &)>;

// Builds a function that constructs Type and drops the result, since only an exception matters.
// Types constructible from QString get the text, the others a 64-bit integer. The choice is made
// at compile time, so the branch that doesn't fit a type is never instantiated for it.
template<typename Type>
Make maker()
{
    return [](const QVariant &raw) {
        if constexpr (std::is_constructible_v<Type, QString>)
            Type(raw.toString());
        else
            Type(raw.toLongLong());
    };
}

// Maps the names used in the rows to their makers, built once on first use. A type needs an entry
// here before a row can name it: value() returns an empty function for an unknown name, and
// calling that throws std::bad_function_call, which outcome doesn't catch.
const QHash<QString, Make> &makers()
{
    static const QHash<QString, Make> table {
        {u"ArchivesItemName"_s, maker<ArchivesItemName>()},
        {u"ArchivesRemarks"_s, maker<ArchivesRemarks>()},
        {u"ArchivesSuppliersName"_s, maker<ArchivesSuppliersName>()},
        {u"GroupName"_s, maker<GroupName>()},
        {u"PhysicalFileOriginalFilename"_s, maker<PhysicalFileOriginalFilename>()},
        {u"ArchivesNo"_s, maker<ArchivesNo>()},
        {u"ArchivesMoney"_s, maker<ArchivesMoney>()},
        {u"ElectricFileIsTrash"_s, maker<ElectricFileIsTrash>()},
        {u"ElectricFileId"_s, maker<ElectricFileId>()},
    };
    return table;
}

// The message a construction raised, "" when it succeeded, "(none)" for an exception without one.
QString outcome(const QString &type, const QVariant &raw)
{
    try {
        makers().value(type)(raw);
        return QString();
    } catch (const ValidationException &error) {
        // An exception without a message must stay distinct from success, which is the empty
        // string; hence "(none)".
        return error.hasMessage() ? error.message() : u"(none)"_s;
    }
}

// Each あ is one UTF-16 unit, so the count is also the string's size(), while in UTF-8 it would be
// three bytes each.
QString units(qsizetype count)
{
    return QString(count, u'あ');
}

const QString emoji = u"😀"_s; // outside the Basic Multilingual Plane: two units

} // namespace

class TestValueTypes : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rulesAndMessages_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QVariant>("raw");
        QTest::addColumn<QString>("message");
        // Starts with the closing bracket because the row puts "[ArchivesRemarks" in front of it.
        const QString fromTo = u"] Please enter from 1 to 2000 charctors."_s;

        QTest::newRow("item name 50") << u"ArchivesItemName"_s << QVariant(units(50)) << QString();
        QTest::newRow("item name 51") << u"ArchivesItemName"_s << QVariant(units(51))
                                      << u"[ArchivesItemName] Please enter within 50 charactors."_s;
        // Lengths count UTF-16 units, not visible characters: 49 + 2 = 51 is refused although a
        // reader sees 50, while 48 + 2 = 50 in the next row is accepted.
        QTest::newRow("item name 49 + emoji") << u"ArchivesItemName"_s << QVariant(units(49) + emoji)
                                              << u"[ArchivesItemName] Please enter within 50 charactors."_s;
        QTest::newRow("item name 48 + emoji") << u"ArchivesItemName"_s << QVariant(units(48) + emoji) << QString();
        // Empty remarks are accepted, even though the message for overlong ones speaks of 1 to
        // 2000.
        QTest::newRow("empty remarks") << u"ArchivesRemarks"_s << QVariant(QString()) << QString();
        QTest::newRow("remarks 2001") << u"ArchivesRemarks"_s << QVariant(units(2001)) << u"[ArchivesRemarks"_s + fromTo;
        QTest::newRow("supplier 2000") << u"ArchivesSuppliersName"_s << QVariant(units(2000))
                                       << u"[ArchivesSuppliersName] Please enter within 100 charactors."_s;
        QTest::newRow("supplier 100") << u"ArchivesSuppliersName"_s << QVariant(units(100)) << QString();
        QTest::newRow("group name 31") << u"GroupName"_s << QVariant(units(31))
                                       << u"[GroupName] Please enter within 30 charactors."_s;
        QTest::newRow("original filename 256") << u"PhysicalFileOriginalFilename"_s << QVariant(units(256))
                                               << u"[PhysicalFileOriginalFilename] Please enter within 255 charactors."_s;

        // ArchivesNo has two different refusals: 6 breaks the limit of five, and -1 breaks the
        // range. 0 passes, although the range message begins at 1.
        QTest::newRow("archives no 0") << u"ArchivesNo"_s << QVariant(0) << QString();
        QTest::newRow("archives no 5") << u"ArchivesNo"_s << QVariant(5) << QString();
        QTest::newRow("archives no 6") << u"ArchivesNo"_s << QVariant(6) << u"[ArchivesNo] Please enter within 5 counts."_s;
        QTest::newRow("archives no -1") << u"ArchivesNo"_s << QVariant(-1)
                                        << u"[ArchivesNo] Please enter from 1 to 2000000000."_s;
        // Both money limits lie beyond 32 bits, so the literals are long long and the maker must
        // read them with toLongLong.
        QTest::newRow("money max") << u"ArchivesMoney"_s << QVariant(9999999999LL) << QString();
        QTest::newRow("money over") << u"ArchivesMoney"_s << QVariant(10000000000LL)
                                    << u"[ArchivesMoney] Please enter from 0 to 9999999999."_s;
        QTest::newRow("money -1") << u"ArchivesMoney"_s << QVariant(-1)
                                  << u"[ArchivesMoney] Please enter from 0 to 9999999999."_s;
        QTest::newRow("trash 1") << u"ElectricFileIsTrash"_s << QVariant(1) << QString();
        QTest::newRow("trash 2") << u"ElectricFileIsTrash"_s << QVariant(2)
                                 << u"[ElectricFileIsTrash] Please enter 1 or 0."_s;
        QTest::newRow("id 0") << u"ElectricFileId"_s << QVariant(0) << QString();
        // A negative id is refused without a message, so outcome reports "(none)"; 0 is accepted.
        QTest::newRow("id -1") << u"ElectricFileId"_s << QVariant(-1) << u"(none)"_s;
    }

    void rulesAndMessages()
    {
        QFETCH(QString, type);
        QFETCH(QVariant, raw);
        QFETCH(QString, message);
        QCOMPARE(outcome(type, raw), message);
    }

    void aValidationErrorReadsAsItsMessage()
    {
        try {
            // 31 units are one over the limit, so construction must throw and QFAIL is reached
            // only if it doesn't.
            GroupName(units(31));
            QFAIL("no exception");
        } catch (const std::exception &error) {
            // Catching std::exception shows that the message also reaches code that knows nothing
            // of ValidationException; what() is read as UTF-8.
            QCOMPARE(QString::fromUtf8(error.what()), u"[GroupName] Please enter within 30 charactors."_s);
        }
    }

    void moneyWithComma_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << u"0"_s;
        QTest::newRow("three digits") << qint64(999) << u"999"_s;
        QTest::newRow("four digits") << qint64(1000) << u"1,000"_s;
        QTest::newRow("seven digits") << qint64(1234567) << u"1,234,567"_s;
        QTest::newRow("maximum") << qint64(9999999999) << u"9,999,999,999"_s;
    }

    void moneyWithComma()
    {
        QFETCH(qint64, value);
        QFETCH(QString, text);
        // Commas go in every three digits from the right: 1234567 becomes 1,234,567, while 999
        // gets none. getString keeps the bare digits.
        QCOMPARE(ArchivesMoney(value).getStringWithComma(), text);
        QCOMPARE(ArchivesMoney(value).getString(), QString::number(value));
    }

    void datesAndTimes()
    {
        // The date 9999-12-31 is written as empty text, unlike an ordinary date.
        QCOMPARE(ArchivesTradingDate(QDateTime(QDate(9999, 12, 31), QTime(0, 0))).getString(), QString());
        QCOMPARE(ArchivesTradingDate(QDateTime(QDate(2024, 1, 5), QTime(0, 0))).getString(), u"2024-01-05"_s);
        // Month, day and each part of the time are padded to two digits, so 7:03:09 reads
        // 07:03:09.
        QCOMPARE(CreatedAt(QDateTime(QDate(2024, 1, 5), QTime(7, 3, 9))).getString(), u"2024-01-05 07:03:09"_s);
    }

    void moneyInput_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("zero") << u"0"_s << true;
        QTest::newRow("leading zero") << u"0123"_s << true;
        QTest::newRow("comma") << u"1,000"_s << false;
        QTest::newRow("minus") << u"-5"_s << false;
        // These are digits to Unicode, and QChar::isDigit accepts them, so a check built on it
        // would fail this row.
        QTest::newRow("full-width digits") << u"１２"_s << false;
        QTest::newRow("decimal point") << u"1.5"_s << false;
    }

    void moneyInput()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QCOMPARE(Validation::money(text), accepted);
    }

    void originalFilename_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("basename");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<bool>("exists");
        // The backslash counts as a separator on whatever system the test runs. The extension
        // keeps its dot and its capitals.
        QTest::newRow("windows path") << u"C:\\Users\\sato\\a.PDF"_s << u"a.PDF"_s << u".PDF"_s << true;
        QTest::newRow("linux path") << u"/home/sato/請求書 2024.jpeg"_s << u"請求書 2024.jpeg"_s << u".jpeg"_s << true;
        // Only a dot in the last path component starts an extension; the one in "s.ato" must not
        // yield ".ato/scan".
        QTest::newRow("dotted folder") << u"/home/s.ato/scan"_s << u"scan"_s << QString() << true;
        QTest::newRow("nothing chosen") << QString() << QString() << QString() << false;
    }

    void originalFilename()
    {
        QFETCH(QString, path);
        QFETCH(QString, basename);
        QFETCH(QString, extension);
        QFETCH(bool, exists);
        const PhysicalFileOriginalFilename name(path);
        QCOMPARE(name.getBasename(), basename);
        QCOMPARE(name.getExtension(), extension);
        QCOMPARE(name.hasName(), exists);
    }
};

QTEST_GUILESS_MAIN(TestValueTypes)
#include "tst_value_types.moc"
