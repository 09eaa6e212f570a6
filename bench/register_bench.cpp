// The held copy of the tax agency's register at its real size.
//   hozonix_bench_register generate FILE ROWS [FIRST]   the agency's CSV layout, ROWS registrations
//   hozonix_bench_register import DATAROOT FILE...       imports as the screen does; prints seconds
//   hozonix_bench_register lookup DATAROOT ROWS COUNT    COUNT look-ups of random held numbers
#include "application/services/registry/invoice_register_import.h"
#include "infrastructure/registry/invoice_register_database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>

#include <cstdio>

using namespace hozonix;
using namespace Qt::StringLiterals;

namespace {

// The corporate number of the i-th generated registration, its check digit in front.
qint64 numberOf(qint64 i)
{
    const qint64 base = 100000000000LL + i * 7;
    qint64 rest = base;
    int sum = 0;
    for (int n = 1; n <= 12; ++n, rest /= 10)
        sum += int(rest % 10) * (n % 2 == 1 ? 1 : 2);
    return qint64(9 - sum % 9) * 1000000000000LL + base;
}

// Rows as long as the agency's: a name, its reading, an address; a sole proprietor in three with
// no published name reading, one in twenty lapsed.
int generate(const QString &path, qint64 rows, qint64 first)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    QRandomGenerator random(7);
    const QStringList names { u"株式会社山田商事"_s, u"有限会社ひかり工業"_s, u"合同会社みなと物流"_s, u"佐藤 花子"_s,
                              u"一般社団法人まちづくり協会"_s, u"鈴木 一郎"_s };
    QByteArray buffer;
    for (qint64 i = first; i < first + rows; ++i) {
        const bool person = i % 3 == 0;
        const bool lapsed = i % 20 == 0;
        const QString name = names[int(i % names.size())] % QString::number(i);
        const QByteArray line = u"%1,T%2,%3,0,%4,1,1,2023-10-01,%5,,%6,東京都千代田区霞が関３丁目１－%7,13,101,,,,%8,%9,,,,%10,\n"_s
                                    .arg(i + 1)
                                    .arg(numberOf(i))
                                    .arg(lapsed ? u"03"_s : u"01"_s)
                                    .arg(person ? 1 : 2)
                                    .arg(lapsed ? u"2025-03-31"_s : u"2023-10-01"_s)
                                    .arg(lapsed ? u"2025-03-31"_s : QString())
                                    .arg(random.bounded(100))
                                    .arg(person ? QString() : u"カブシキガイシャヤマダショウジ"_s)
                                    .arg(name)
                                    .arg(person && i % 2 == 0 ? u"やまだ屋"_s : QString())
                                    .toUtf8();
        buffer += line;
        if (buffer.size() > (1 << 20)) {
            file.write(buffer);
            buffer.clear();
        }
    }
    file.write(buffer);
    return 0;
}

int import(const QStringList &files)
{
    QElapsedTimer clock;
    clock.start();
    const std::atomic_bool notCancelled = false;
    const InvoiceRegisterImport::Outcome outcome = InvoiceRegisterImport::run(files, {}, {}, notCancelled);
    std::printf("%.1f %lld %lld\n", double(clock.elapsed()) / 1000.0, qint64(outcome.rows),
                qint64(QFile(InvoiceRegisterDatabase::path()).size()));
    return 0;
}

// Microseconds per look-up, of a held number and of the check the screens make.
int lookup(qint64 rows, int count)
{
    QRandomGenerator random(11);
    InvoiceRegisterDatabase::find(numberOf(0));
    QElapsedTimer clock;
    clock.start();
    int found = 0;
    for (int i = 0; i < count; ++i)
        found += InvoiceRegisterDatabase::find(numberOf(qint64(random.bounded(quint64(rows))))) ? 1 : 0;
    const double findMicros = double(clock.nsecsElapsed()) / 1000.0 / count;
    clock.restart();
    for (int i = 0; i < count; ++i)
        InvoiceRegisterDatabase::check(u"T"_s % QString::number(numberOf(qint64(random.bounded(quint64(rows))))),
                                       QDate(2024, 5, 1));
    const double checkMicros = double(clock.nsecsElapsed()) / 1000.0 / count;
    std::printf("%.1f %.1f %d\n", findMicros, checkMicros, found);
    return found == count ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const QString command = arguments.value(1);
    if (command == u"generate"_s && arguments.size() >= 4)
        return generate(arguments[2], arguments[3].toLongLong(), arguments.value(4, u"0"_s).toLongLong());
    if (command == u"import"_s && arguments.size() >= 4) {
        qputenv("XDG_DATA_HOME", QFile::encodeName(arguments[2]));
        return import(arguments.mid(3));
    }
    if (command == u"lookup"_s && arguments.size() >= 5) {
        qputenv("XDG_DATA_HOME", QFile::encodeName(arguments[2]));
        return lookup(arguments[3].toLongLong(), arguments[4].toInt());
    }
    std::fprintf(stderr, "usage: hozonix_bench_register generate FILE ROWS [FIRST] | import DATAROOT FILE... | "
                         "lookup DATAROOT ROWS COUNT\n");
    return 2;
}
