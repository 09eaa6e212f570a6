#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace hozonix {

// One requirement of keeping electronic transaction records, and how this store meets it today.
struct RequirementState
{
    enum class Verdict {
        met,       // "満たしています"
        attention, // "確認が必要です": something of the store falls short of it
        optional,  // "任意": a means the law leaves to the business, not in use here
    };

    QString title;
    QString requirement; // what is asked, in a sentence
    Verdict verdict = Verdict::met;
    QStringList facts; // how this store stands, one line each

    QString verdictText() const;
};

// "要件の確認": for this store on this day, each requirement (search by trading date, amount and
// supplier; the correction and deletion history, checked now; time stamps; backups; display and
// print; the register of qualified invoice issuers; this description of the system) and what of
// the store meets it, read from the store and checked, not assumed. Printable, it serves as the
// description of the system a business keeps. Synchronous, for the data runner.
struct RequirementsReport
{
    QDateTime madeAt;
    QList<RequirementState> items;

    bool allMet() const;
    // The report as plain text, for the command line.
    QString text() const;

    static RequirementsReport check(const QDateTime &now);
};

} // namespace hozonix
