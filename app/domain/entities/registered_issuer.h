#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

namespace hozonix {

// What the tax agency's public register says of one registration number.
struct RegisteredIssuer
{
    enum class Kind { soleProprietor = 1, corporation = 2 };

    qint64 number = 0;
    Kind kind = Kind::corporation;
    QString name;
    QString kana;
    // A sole proprietor's trade name, when published.
    QString tradeName;
    QDate registered;
    // The day the registration was cancelled by the tax office, or lapsed; from that day on it
    // is not valid.
    QDate cancelled;
    QDate expired;
    QDate updated;

    // The name and, for a sole proprietor who published one, the trade name.
    QString displayName() const { return tradeName.isEmpty() ? name : name + QStringLiteral("（") + tradeName + u'）'; }
    bool validOn(const QDate &day) const
    {
        return registered.isValid() && registered <= day && (!cancelled.isValid() || day < cancelled)
            && (!expired.isValid() || day < expired);
    }
};

// How current the held copy of the register is.
struct RegisterSummary
{
    // The newest update date in the copy.
    QDate asOf;
    qint64 entries = 0;

    // "公表データ：2026-12-16 時点、4,512,345件"
    QString text() const
    {
        return QStringLiteral("公表データ：%1 時点、%2件")
            .arg(asOf.toString(QStringLiteral("yyyy-MM-dd")), QLocale(QLocale::Japanese).toString(entries));
    }
};

} // namespace hozonix
