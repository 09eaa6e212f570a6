#pragma once

#include <QString>

#include <concepts>
#include <optional>

namespace hozonix {

template<typename Value>
QString debugText(const Value &value)
{
    if constexpr (requires { { value.getString() } -> std::convertible_to<QString>; })
        return value.getString();
    else
        return value.value();
}

// Writes a record to the debug log: a heading line, then "name -> value" per field,
// "null" for an absent one.
class DebugDump
{
public:
    explicit DebugDump(const QString &heading);

    template<typename Value>
    DebugDump &field(const QString &name, const std::optional<Value> &value)
    {
        return line(name, value ? debugText(*value) : QStringLiteral("null"));
    }
    DebugDump &line(const QString &name, const QString &text);
};

} // namespace hozonix
