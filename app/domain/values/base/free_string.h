#pragma once

#include "type_name.h"

#include <QString>

namespace hozonix {

// A text of at most 2000 UTF-16 code units (or empty), and at most the column's own limit.
class FreeString
{
public:
    static constexpr qsizetype maximumLength = 2000;

    const QString &value() const { return m_value; }
    friend bool operator==(const FreeString &, const FreeString &) = default;

protected:
    FreeString(QString value, QStringView typeName, qsizetype limit);

private:
    QString m_value;
};

template<TypeName Name, qsizetype Limit>
class FreeStringColumn : public FreeString
{
public:
    static constexpr qsizetype limit = Limit;
    static QString typeName() { return Name.toString(); }
    explicit FreeStringColumn(QString value)
        : FreeString(std::move(value), Name.view(), Limit)
    {
    }
};

} // namespace hozonix
