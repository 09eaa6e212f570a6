#pragma once

#include <QString>

#include <algorithm>
#include <cstddef>

namespace hozonix {

// A column type's own name, carried as a template argument so that every column gets a
// distinct type and its name appears in the messages exactly as written.
template<std::size_t N>
struct TypeName
{
    char16_t text[N];
    constexpr TypeName(const char16_t (&name)[N]) { std::copy_n(name, N, text); }
    QString toString() const { return QString::fromUtf16(text, N - 1); }
    constexpr QStringView view() const { return QStringView(text, N - 1); }
};

} // namespace hozonix
