/*
 * Walks the bytes one character at a time: the lead byte gives the length, continuation bytes add
 * six bits each, and the finished code point is checked for range.
 */
#include "utf8.h"

namespace hozonix::utf8 {

bool isValid(std::string_view text)
{
    const auto *p = reinterpret_cast<const unsigned char *>(text.data());
    const auto *end = p + text.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int following = 0;
        unsigned int code = 0;
        if ((c & 0xE0) == 0xC0) {
            following = 1;
            code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            following = 2;
            code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            following = 3;
            code = c & 0x07;
        } else {
            return false;
        }
        // The lead byte counts too: with 2 bytes left and 2 to follow, the character is cut short.
        if (end - p <= following)
            return false;
        for (int i = 1; i <= following; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            // E3 81 82 goes from 0x3 to 0xC1 to 0x3042.
            code = (code << 6) | (p[i] & 0x3F);
        }
        // Indexed by the number of following bytes: C0 80 decodes to 0, below 0x80, and is refused
        // as overlong.
        const unsigned int smallest[] = { 0, 0x80, 0x800, 0x10000 };
        if (code < smallest[following] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        p += following + 1;
    }
    return true;
}

} // namespace hozonix::utf8
