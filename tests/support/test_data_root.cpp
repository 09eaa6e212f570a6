#include "test_data_root.h"

#include "infrastructure/database/connection_registry.h"
#include "utilities/clock.h"
#include "utilities/data_runner.h"
#include "utilities/utility_file_access.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace hozonix::test {

void useProgramIdentity()
{
    QCoreApplication::setOrganizationName(u"hozonix"_s);
    QCoreApplication::setApplicationName(u"fumidex"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(HOZONIX_TEST_PRODUCT_VERSION));
}

TestDataRoot::TestDataRoot()
{
    // Work that a window of an earlier test left on the data runner ends in the earlier home, not
    // in this one's store beside this test's own calls.
    DataRunner::waitForDone();
    useProgramIdentity();
    qputenv("XDG_DATA_HOME", m_home.path().toUtf8());
}

TestDataRoot::~TestDataRoot()
{
    // As the program does when it quits: data work still running finishes first.
    DataRunner::waitForDone();
    // Members are destroyed after this body, so the connections are closed before m_home removes
    // the folder.
    ConnectionRegistry::instance().closeAll();
    Clock::setFixed(std::nullopt);
}

QString TestDataRoot::path() const
{
    return UtilityFileAccess::localPath();
}

QString TestDataRoot::file(const QString &relativePath) const
{
    return UtilityFileAccess::resolve(relativePath);
}

} // namespace hozonix::test
