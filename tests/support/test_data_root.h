#pragma once

#include <QString>
#include <QTemporaryDir>

namespace hozonix::test {

// A fresh, empty data root for one test: the program's identity is set as the host sets it,
// the platform's data folder points into a temporary folder, and every database connection is
// closed again when the root goes away.
class TestDataRoot
{
public:
    TestDataRoot();
    ~TestDataRoot();

    QString path() const;
    // The native path of a data-root-relative path written with "\" ("current\db\hozonix.db").
    QString file(const QString &relativePath) const;

private:
    QTemporaryDir m_home;
};

// Sets the organisation, application name and product version the host gives the program.
void useProgramIdentity();

} // namespace hozonix::test
