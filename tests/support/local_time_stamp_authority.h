#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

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
    // "/" answers properly; "/reject", "/garbage", "/other-request" and "/hang" misbehave.
    QString url(const QString &path = QStringLiteral("/")) const;
    QString caFile() const;
    QString otherCaFile() const;

    // Writes [timestamp] of the data root's settings.ini.
    static void configure(const QString &url, const QString &caFile, int timeLimitSeconds = 10);

private:
    QTemporaryDir m_folder;
    QProcess m_process;
    int m_port = 0;
};

} // namespace hozonix::test
