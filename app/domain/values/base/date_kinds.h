#pragma once

#include "type_name.h"

#include <QDateTime>

namespace hozonix {

// A local date. The no-date value 9999-12-31 00:00:00 stands for a date the user left empty
// and is shown as the empty text.
class LocalDate
{
public:
    static QDateTime noDate();

    explicit LocalDate(QDateTime value)
        : m_value(std::move(value))
    {
    }
    const QDateTime &value() const { return m_value; }
    bool isNoDate() const { return m_value == noDate(); }
    // "" for the no-date value, else "yyyy-MM-dd".
    QString getString() const;
    friend bool operator==(const LocalDate &, const LocalDate &) = default;

private:
    QDateTime m_value;
};

// A local date-time, shown as "yyyy-MM-dd HH:mm:ss".
class LocalDateTime
{
public:
    explicit LocalDateTime(QDateTime value)
        : m_value(std::move(value))
    {
    }
    const QDateTime &value() const { return m_value; }
    QString getString() const;
    friend bool operator==(const LocalDateTime &, const LocalDateTime &) = default;

private:
    QDateTime m_value;
};

template<typename Kind, TypeName Name>
class TimeColumn : public Kind
{
public:
    static QString typeName() { return Name.toString(); }
    using Kind::Kind;
};

} // namespace hozonix
