/*
 * Keeps many texts end to end in one buffer and answers a substring question for all of them in
 * one scan. Two members are kept in step by every change: the bytes, where each folded text is
 * followed by a NUL, and the ascending offsets at which the entries start. A search runs over the
 * bytes and turns each hit's offset back into an entry number. Offsets have 32 bits, so an
 * addition that would pass that range returns false before either member is touched.
 */
#include "text_pool.h"

#include "utilities/utf8.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace hozonix {

namespace {

// The next place at or after `from` where `needle` (two bytes or more) stands. Sixteen places are
// looked at together: those whose first and last byte fit are compared in full.
const char *findNext(const char *from, const char *end, std::string_view needle)
{
    const size_t length = needle.size();
    const char *p = from;
#if defined(__SSE2__)
    const __m128i first = _mm_set1_epi8(needle.front());
    const __m128i last = _mm_set1_epi8(needle.back());
    // The second load reads 16 bytes from p + length - 1, so a round needs 16 + length - 1 bytes
    // left: 18 for a needle of three bytes. The shorter rest goes to memmem below.
    for (; end - p >= std::ptrdiff_t(16 + length - 1); p += 16) {
        const __m128i starts = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const __m128i ends = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + length - 1));
        unsigned mask
            = unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(starts, first), _mm_cmpeq_epi8(ends, last))));
        while (mask != 0) {
            const int offset = __builtin_ctz(mask);
            // The first and last bytes are known to fit, so only the length - 2 bytes between them
            // are compared, none for a needle of two. A needle of one byte would make that length
            // wrap round. The lowest bit is taken first, which gives the earliest hit.
            if (std::memcmp(p + offset + 1, needle.data() + 1, length - 2) == 0)
                return p + offset;
            mask &= mask - 1;
        }
    }
#endif
    if (end - p < std::ptrdiff_t(length))
        return nullptr;
    return static_cast<const char *>(::memmem(p, size_t(end - p), needle.data(), length));
}

} // namespace

// The size is rounded up to whole words, so 65 entries take two. With `set`, the unused bits of
// the last word are set as well.
Bitmap::Bitmap(size_t size, bool set)
    : m_size(size)
    , m_words((size + 63) / 64, set ? ~uint64_t(0) : 0)
{
}

bool TextPool::holds(std::string_view text)
{
    return text.find('\0') == std::string_view::npos && utf8::isValid(text);
}

void TextPool::fold(std::string &text, size_t from)
{
    // Going byte by byte is right for UTF-8: every byte of a character beyond ASCII is 0x80 or
    // more and so never falls between 'A' and 'Z'.
    for (size_t i = from; i < text.size(); ++i) {
        if (text[i] >= 'A' && text[i] <= 'Z')
            text[i] = char(text[i] - 'A' + 'a');
    }
}

void TextPool::reserve(size_t entries, size_t bytes)
{
    m_starts.reserve(entries);
    m_bytes.reserve(bytes);
}

bool TextPool::append(std::string_view text)
{
    if (m_bytes.size() + text.size() + 1 > std::numeric_limits<uint32_t>::max())
        return false;
    m_starts.push_back(uint32_t(m_bytes.size()));
    const size_t at = m_bytes.size();
    m_bytes.append(text);
    fold(m_bytes, at);
    m_bytes.push_back('\0');
    return true;
}

bool TextPool::append(const TextPool &other, size_t first, size_t last)
{
    // An empty range may begin at the other pool's size, where there is no start to read.
    if (first == last)
        return true;
    const size_t from = other.m_starts[first];
    const size_t to = last < other.m_starts.size() ? other.m_starts[last] : other.m_bytes.size();
    if (m_bytes.size() + (to - from) > std::numeric_limits<uint32_t>::max())
        return false;
    // Signed, because the entries may move to lower offsets: a start at 100 copied into a pool of
    // 40 bytes shifts by -60.
    const auto shift = int64_t(m_bytes.size()) - int64_t(from);
    for (size_t i = first; i < last; ++i)
        m_starts.push_back(uint32_t(int64_t(other.m_starts[i]) + shift));
    m_bytes.append(other.m_bytes, from, to - from);
    return true;
}

bool TextPool::replace(size_t first, size_t last, const std::vector<std::string_view> &texts)
{
    // With first == last nothing is removed and the texts go in before that entry, or at the end
    // when it equals the size. Without texts the range is just taken out.
    const size_t from = first < m_starts.size() ? m_starts[first] : m_bytes.size();
    const size_t to = last < m_starts.size() ? m_starts[last] : m_bytes.size();
    std::string bytes;
    std::vector<uint32_t> starts;
    for (const std::string_view text : texts) {
        starts.push_back(uint32_t(from + bytes.size()));
        bytes.append(text);
        bytes.push_back('\0');
    }
    if (m_bytes.size() - (to - from) + bytes.size() > std::numeric_limits<uint32_t>::max())
        return false;
    m_bytes.replace(from, to - from, bytes);
    // The entries behind the range move by the change in length, and this comes first because
    // `last` is still their old index. Then the number of starts is made to fit: three texts for
    // two entries insert one placeholder, which the copy overwrites.
    const auto shift = int64_t(bytes.size()) - int64_t(to - from);
    for (size_t i = last; i < m_starts.size(); ++i)
        m_starts[i] = uint32_t(int64_t(m_starts[i]) + shift);
    const size_t removed = last - first;
    if (starts.size() > removed)
        m_starts.insert(m_starts.begin() + std::ptrdiff_t(last), starts.size() - removed, 0);
    else
        m_starts.erase(
            m_starts.begin() + std::ptrdiff_t(first + starts.size()), m_starts.begin() + std::ptrdiff_t(last));
    std::copy(starts.begin(), starts.end(), m_starts.begin() + std::ptrdiff_t(first));
    return true;
}

std::string_view TextPool::text(size_t entry) const
{
    const size_t start = m_starts[entry];
    // The byte before the next start is the NUL, which is left out of the view.
    const size_t end = entry + 1 < m_starts.size() ? m_starts[entry + 1] - 1 : m_bytes.size() - 1;
    return std::string_view(m_bytes).substr(start, end - start);
}

// The entry that holds the byte at `offset`, looked for from `from` on in growing steps: the next
// hit is usually in one of the next few entries.
size_t TextPool::entryAt(uint32_t offset, size_t from) const
{
    // Needs m_starts[from] <= offset. With starts 0, 4, 9, 15, from 0 and offset 10, the step
    // grows to 4, the range [2, 4) is searched, 15 is the first start beyond the offset, and the
    // entry before it is 2.
    size_t step = 1;
    while (from + step < m_starts.size() && m_starts[from + step] <= offset)
        step *= 2;
    const auto first = m_starts.begin() + std::ptrdiff_t(from + step / 2);
    const auto last = m_starts.begin() + std::ptrdiff_t(std::min(from + step, m_starts.size()));
    return size_t(std::upper_bound(first, last, offset) - m_starts.begin()) - 1;
}

Bitmap TextPool::containing(std::string_view needle) const
{
    Bitmap found(size());
    const char *begin = m_bytes.data();
    const char *end = begin + m_bytes.size();
    size_t entry = 0;
    for (const char *at = begin; at < end;) {
        const char *hit = needle.size() == 1
            ? static_cast<const char *>(std::memchr(at, needle.front(), size_t(end - at)))
            : findNext(at, end, needle);
        if (!hit)
            break;
        // The entry the hit lies in; hits come in order, so the entry only moves on. The rest of
        // that entry need not be looked at.
        entry = entryAt(uint32_t(hit - begin), entry);
        found.set(entry);
        // Each entry is thus marked at most once. A needle without NUL cannot match across the
        // border of two entries.
        at = entry + 1 < m_starts.size() ? begin + m_starts[entry + 1] : end;
    }
    return found;
}

} // namespace hozonix
