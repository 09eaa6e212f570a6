/*
 * Runs the authority as a Python child process and points the program's settings at it. The script
 * gets the temporary folder as its argument and prints its port, from which url() builds
 * addresses. configure() is static and needs no running authority.
 */
#include "local_time_stamp_authority.h"

#include "utilities/utility_file_access.h"

#include <QDir>
#include <QSettings>

#include <csignal>
#include <sys/prctl.h>

using namespace Qt::StringLiterals;

namespace hozonix::test {

LocalTimeStampAuthority::LocalTimeStampAuthority()
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A test that dies takes the authority with it: its error channel is the test runner's, which
    // would otherwise wait on it.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    m_process.start(u"python3"_s, {QStringLiteral(HOZONIX_LOCAL_TSA_SCRIPT), m_folder.path()});
    // Waits up to a minute for the first line. Silence or a line that is no number leaves the port
    // at 0, which started() reports as false.
    if (m_process.waitForReadyRead(60000))
        m_port = m_process.readLine().trimmed().toInt();
}

LocalTimeStampAuthority::~LocalTimeStampAuthority()
{
    m_process.kill();
    m_process.waitForFinished();
}

QString LocalTimeStampAuthority::url(const QString &path) const
{
    return u"http://127.0.0.1:%1%2"_s.arg(m_port).arg(path);
}

QString LocalTimeStampAuthority::caFile() const
{
    return m_folder.filePath(u"ca.pem"_s);
}

QString LocalTimeStampAuthority::otherCaFile() const
{
    return m_folder.filePath(u"other-ca.pem"_s);
}

void LocalTimeStampAuthority::configure(const QString &url, const QString &caFile, int timeLimitSeconds,
                                        std::optional<int> renewDaysBefore)
{
    QSettings settings(QDir(UtilityFileAccess::localPath()).filePath(u"settings.ini"_s), QSettings::IniFormat);
    settings.beginGroup(u"timestamp"_s);
    settings.setValue(u"url"_s, url);
    settings.setValue(u"ca"_s, caFile);
    settings.setValue(u"timeLimitSeconds"_s, timeLimitSeconds);
    // The settings file outlives a call, so a value from an earlier one must be removed for the
    // default to apply.
    if (renewDaysBefore)
        settings.setValue(u"renewDaysBefore"_s, *renewDaysBefore);
    else
        settings.remove(u"renewDaysBefore"_s);
    // Writes the file at once, so that a reader opened next finds the values.
    settings.sync();
}

} // namespace hozonix::test
