#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <optional>

namespace hozonix::test {

// An RFC 3161 authority of the tests' own on 127.0.0.1 (local_time_stamp_authority.py): its CA, a
// second CA that signed nothing, and addresses that answer well or misbehave. Never any other
// network address.
class LocalTimeStampAuthority
{
public:
    LocalTimeStampAuthority();
    ~LocalTimeStampAuthority();

    bool started() const { return m_port > 0; }
    // "/" answers properly (its certificates last ten years); "/other-authority" answers under the
    // second CA; "/expiring" signs with a certificate of the first CA that ends two seconds after;
    // "/reject", "/garbage", "/other-request", "/hang", "/trickle" and "/huge" misbehave.
    QString url(const QString &path = QStringLiteral("/")) const;
    QString caFile() const;
    QString otherCaFile() const;

    // Writes [timestamp] of the data root's settings.ini; renewals are left to the default of 90
    // days before a certificate ends unless `renewDaysBefore` is given.
    static void configure(const QString &url, const QString &caFile, int timeLimitSeconds = 10,
                          std::optional<int> renewDaysBefore = std::nullopt);

private:
    QTemporaryDir m_folder;
    QProcess m_process;
    int m_port = 0;
};

} // namespace hozonix::test
