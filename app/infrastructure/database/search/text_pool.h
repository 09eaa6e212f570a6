#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hozonix {

// Which of a list's entries a condition keeps, one bit each.
class Bitmap
{
public:
    explicit Bitmap(size_t size = 0, bool set = false);

    size_t size() const { return m_size; }
    bool test(size_t index) const { return (m_words[index / 64] >> (index % 64)) & 1; }
    void set(size_t index) { m_words[index / 64] |= uint64_t(1) << (index % 64); }

private:
    size_t m_size;
    std::vector<uint64_t> m_words;
};

// The texts of many entries side by side in one block of memory, each ended by a NUL, with ASCII
// letters in lower case: "contains" is then answered for all of them in one pass over memory, with
// the meaning of SQLite's LIKE '%text%' (which folds ASCII letters and nothing else).
class TextPool
{
public:
    // A text that the pool can hold: UTF-8 without NUL characters.
    static bool holds(std::string_view text);
    // Puts the ASCII letters of the text from `from` on in lower case, as the pool keeps its texts
    // and as a searched text must be.
    static void fold(std::string &text, size_t from = 0);

    void reserve(size_t entries, size_t bytes);
    // Adds the next entry's text (one that the pool holds); returns false when the pool is full.
    bool append(std::string_view text);
    // Adds entries [first, last) of another pool, whose texts are folded already.
    bool append(const TextPool &other, size_t first, size_t last);
    // Puts `texts` (folded already) in the place of entries [first, last).
    bool replace(size_t first, size_t last, const std::vector<std::string_view> &texts);
    size_t size() const { return m_starts.size(); }
    size_t bytes() const { return m_bytes.size(); }
    std::string_view text(size_t entry) const;
    size_t memoryBytes() const { return m_bytes.capacity() + m_starts.capacity() * sizeof(uint32_t); }

    // The entries whose text contains `needle` (folded, not empty).
    Bitmap containing(std::string_view needle) const;

private:
    size_t entryAt(uint32_t offset, size_t from) const;

    std::string m_bytes;
    std::vector<uint32_t> m_starts;
};

} // namespace hozonix
