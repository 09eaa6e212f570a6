#pragma once

#include "type_name.h"

#include <QString>

namespace hozonix {

// The integer base kinds. Each checks its rule at construction and names the concrete column
// type in its message; the column types below add only their name (and ArchivesNo its limit).

class Number
{
public:
    static constexpr qint64 maximum = 2000000000;
    qint64 value() const { return m_value; }
    QString getString() const { return QString::number(m_value); }
    friend bool operator==(const Number &, const Number &) = default;

protected:
    Number(qint64 value, QStringView typeName); // 0, or 1..2000000000

private:
    qint64 m_value;
};

class Money
{
public:
    static constexpr qint64 maximum = 9999999999;
    qint64 value() const { return m_value; }
    QString getString() const { return QString::number(m_value); }
    // Grouped in threes with "," ("#,###"); zero gives "0".
    QString getStringWithComma() const;
    friend bool operator==(const Money &, const Money &) = default;

protected:
    Money(qint64 value, QStringView typeName); // 0..9999999999

private:
    qint64 m_value;
};

class Is
{
public:
    qint64 value() const { return m_value; }
    QString getString() const { return QString::number(m_value); }
    friend bool operator==(const Is &, const Is &) = default;

protected:
    Is(qint64 value, QStringView typeName); // exactly 1 or 0

private:
    qint64 m_value;
};

class Id
{
public:
    qint64 value() const { return m_value; }
    QString getString() const { return QString::number(m_value); }
    friend bool operator==(const Id &, const Id &) = default;

protected:
    Id(qint64 value, QStringView typeName); // not negative; 0 means "none"

private:
    qint64 m_value;
};

class RecordVersion
{
public:
    explicit RecordVersion(qint64 value)
        : m_value(value)
    {
    }
    qint64 value() const { return m_value; }
    QString getString() const { return QString::number(m_value); }
    friend bool operator==(const RecordVersion &, const RecordVersion &) = default;

private:
    qint64 m_value;
};

template<typename Kind, TypeName Name>
class IntegerColumn : public Kind
{
public:
    static QString typeName() { return Name.toString(); }
    explicit IntegerColumn(qint64 value)
        : Kind(value, Name.view())
    {
    }
};

template<TypeName Name>
using NumberColumn = IntegerColumn<Number, Name>;
template<TypeName Name>
using MoneyColumn = IntegerColumn<Money, Name>;
template<TypeName Name>
using IsColumn = IntegerColumn<Is, Name>;
template<TypeName Name>
using IdColumn = IntegerColumn<Id, Name>;

} // namespace hozonix
