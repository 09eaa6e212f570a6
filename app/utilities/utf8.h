#pragma once

#include <string_view>

namespace hozonix::utf8 {

// Whether the bytes are strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValid(std::string_view text);

} // namespace hozonix::utf8
