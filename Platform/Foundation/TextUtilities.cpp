/*
 * Counts and cuts text by user-perceived characters, brings it to form C, and checks and converts
 * UTF-8 and UTF-16. The two grapheme operations build a short-lived walker, which borrows the
 * thread's break iterator, points it at the caller's bytes and steps from boundary to boundary.
 * Normalizing goes through UTF-16, which is what ICU works on here, and back. The conversions are
 * plain bit work without ICU, and decoding relies on the validity check having passed first. ICU
 * failures are not reported: counting gives 0, cutting gives an empty text, and normalizing gives
 * the input back.
 */
#include "Platform/Foundation/TextUtilities.h"

#include "Platform/Foundation/ICUStrings.h"

#include <unicode/ubrk.h>
#include <unicode/unorm2.h>
#include <unicode/utext.h>

#include <algorithm>
#include <limits>
#include <memory>

namespace platform {

namespace {

struct IteratorClose {
    void operator()(UBreakIterator* iterator) const { ubrk_close(iterator); }
};
using BreakIterator = std::unique_ptr<UBreakIterator, IteratorClose>;

// Making a character break iterator loads and unpacks ICU's rule data, which
// costs far more than walking a line of text; each thread keeps one and lends
// it to one walker at a time (a walker made while it is lent gets its own).
class IteratorLoan {
public:
    // Ends in one of three states: borrowing the cached iterator, having just filled the cache and
    // borrowed from it, or owning a private one because the cached one is lent. If ICU fails, both
    // pointers stay null and get() returns null, which GraphemeWalker checks before use.
    IteratorLoan()
    {
        Cache& cache = threadCache();
        if (!cache.lent && cache.iterator) {
            cache.lent = true;
            m_borrowed = cache.iterator.get();
            return;
        }
        UErrorCode status = U_ZERO_ERROR;
        // "" is the root locale.
        BreakIterator made(ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status));
        if (U_FAILURE(status) || !made)
            return;
        // True only for the first successful loan on this thread. When the cached iterator is out
        // with another walker, replacing it here would close it under that walker.
        if (!cache.lent && !cache.iterator) {
            cache.iterator = std::move(made);
            cache.lent = true;
            m_borrowed = cache.iterator.get();
            return;
        }
        m_owned = std::move(made);
    }
    ~IteratorLoan()
    {
        // Only the loan that borrowed may clear the flag; one with its own iterator ends while the
        // cached one may still be in use. The flag belongs to the calling thread, so a loan must
        // end on the thread where it began.
        if (m_borrowed)
            threadCache().lent = false;
    }
    IteratorLoan(const IteratorLoan&) = delete;
    IteratorLoan& operator=(const IteratorLoan&) = delete;

    UBreakIterator* get() const { return m_borrowed ? m_borrowed : m_owned.get(); }

private:
    struct Cache {
        BreakIterator iterator;
        bool lent = false;
    };
    static Cache& threadCache()
    {
        // One cache per thread is why the flag needs no lock. The iterator is closed when the
        // thread ends.
        thread_local Cache cache;
        return cache;
    }

    UBreakIterator* m_borrowed = nullptr;
    BreakIterator m_owned;
};

// A character break iterator over the caller's UTF-8 bytes; ICU reads
// ill-formed sequences as replacement characters, and reported boundaries are
// byte offsets into the original text.
class GraphemeWalker {
public:
    // ICU reads the bytes in place, so they must outlive the walker. Any failure leaves m_iterator
    // null, and callers must ask isValid() before next().
    explicit GraphemeWalker(std::string_view utf8)
    {
        UErrorCode status = U_ZERO_ERROR;
        if (utf8.size() > static_cast<std::size_t>(std::numeric_limits<int64_t>::max()) || !m_loan.get())
            return;
        m_text = utext_openUTF8(&m_storage, utf8.data(), static_cast<int64_t>(utf8.size()), &status);
        if (U_FAILURE(status) || !m_text) {
            // Keeps the destructor from closing a text that did not open.
            m_text = nullptr;
            return;
        }
        // Besides attaching the text, this puts the iterator back at its start, so a cached
        // iterator keeps no position from its previous walk.
        ubrk_setUText(m_loan.get(), m_text, &status);
        if (U_SUCCESS(status))
            m_iterator = m_loan.get();
    }
    ~GraphemeWalker()
    {
        // Runs before the members are destroyed, so the loan is returned after the text is closed.
        // The cached iterator is given a new text before it is moved again.
        if (m_text)
            utext_close(m_text);
    }
    GraphemeWalker(const GraphemeWalker&) = delete;
    GraphemeWalker& operator=(const GraphemeWalker&) = delete;

    bool isValid() const { return m_iterator != nullptr; }
    // Byte offset of the next boundary, or nothing at the end.
    std::optional<std::size_t> next()
    {
        // The walk starts at offset 0, so 0 itself is not reported: "e" followed by U+0301 (3
        // bytes) gives 3 and then the end.
        const int32_t boundary = ubrk_next(m_iterator);
        if (boundary == UBRK_DONE)
            return std::nullopt;
        return static_cast<std::size_t>(boundary);
    }

private:
    IteratorLoan m_loan;
    UText m_storage = UTEXT_INITIALIZER;
    UText* m_text = nullptr;
    UBreakIterator* m_iterator = nullptr; // the loan's, set to this text
};

} // namespace

std::size_t graphemeCount(std::string_view utf8)
{
    GraphemeWalker walker(utf8);
    if (!walker.isValid())
        return 0;
    std::size_t count = 0;
    // Each boundary closes one cluster, so boundaries and clusters are equal in number; an empty
    // text has none and counts 0.
    while (walker.next())
        ++count;
    return count;
}

std::string prefixGraphemes(std::string_view utf8, std::size_t count)
{
    // No boundary lies beyond the text's size, so this limit leaves `count` as the only one.
    return prefixGraphemes(utf8, count, utf8.size());
}

std::string prefixGraphemes(std::string_view utf8, std::size_t count, std::size_t maximumBytes)
{
    if (count == 0)
        return {};
    GraphemeWalker walker(utf8);
    if (!walker.isValid())
        return {};
    std::size_t end = 0;
    // `end` moves only to boundaries that fit. With "aéb" (1, 2 and 1 bytes), a count of 3 and 2
    // bytes allowed, the boundary 1 is taken, 3 is too far, and "a" is returned. If even the first
    // cluster is too long, the result is empty.
    for (std::size_t taken = 0; taken < count; ++taken) {
        const auto boundary = walker.next();
        if (!boundary || *boundary > maximumBytes)
            break;
        end = std::min(*boundary, utf8.size());
    }
    return std::string(utf8.substr(0, end));
}

std::string normalizeNFC(std::string_view utf8)
{
    // ASCII text is already in form C, and is most of what is normalized
    // (names of files and sounds): it needs no ICU, which is then not loaded.
    if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return std::string(utf8);
    // ICU takes lengths as int32_t. UTF-16 needs no more units than UTF-8 has bytes, so bounding
    // the bytes here also keeps the cast of source->size() below in range.
    if (!isValidUTF8(utf8) || utf8.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max()))
        return std::string(utf8);
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* normalizer = unorm2_getNFCInstance(&status);
    const auto source = utf8ToUTF16(utf8);
    if (U_FAILURE(status) || !normalizer || !source)
        return std::string(utf8);
    const auto normalized = icuFilledString([&](UChar* buffer, int32_t capacity, UErrorCode* fillStatus) {
        return unorm2_normalize(normalizer, source->data(), static_cast<int32_t>(source->size()), buffer, capacity, fillStatus);
    });
    if (!normalized)
        return std::string(utf8);
    return utf16ToUTF8(*normalized).value_or(std::string(utf8));
}

bool isValidUTF8(std::string_view bytes)
{
    std::size_t index = 0;
    while (index < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[index]);
        std::size_t length = 0;
        char32_t scalar = 0;
        if (lead < 0x80) {
            ++index;
            continue;
        }
        // C0 and C1 could only begin overlong forms, and F5 and up only values beyond U+10FFFF.
        // They fall through to the refusal below, as does a continuation byte with no lead.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            scalar = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            scalar = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            scalar = lead & 0x07;
        } else {
            return false;
        }
        // Must come before the loop, which reads length - 1 bytes after the lead without checking
        // the end.
        if (bytes.size() - index < length)
            return false;
        for (std::size_t i = 1; i < length; ++i) {
            const auto continuation = static_cast<unsigned char>(bytes[index + i]);
            if ((continuation & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            scalar = (scalar << 6) | (continuation & 0x3F);
        }
        // Overlong forms, surrogates and values beyond U+10FFFF.
        if ((length == 3 && scalar < 0x800) || (length == 4 && scalar < 0x10000) || scalar > 0x10FFFF
            || (scalar >= 0xD800 && scalar <= 0xDFFF))
            return false;
        index += length;
    }
    return true;
}

bool appendUTF8(std::string& out, char32_t scalar)
{
    if (scalar > 0x10FFFF || (scalar >= 0xD800 && scalar <= 0xDFFF))
        return false;
    if (scalar < 0x80) {
        out.push_back(static_cast<char>(scalar));
    } else if (scalar < 0x800) {
        // U+00E9 gives C3 (0xC0 | 3) and A9 (0x80 | 0x29); the longer forms below split the value
        // into groups of six bits in the same way.
        out.push_back(static_cast<char>(0xC0 | (scalar >> 6)));
        out.push_back(static_cast<char>(0x80 | (scalar & 0x3F)));
    } else if (scalar < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (scalar >> 12)));
        out.push_back(static_cast<char>(0x80 | ((scalar >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (scalar & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (scalar >> 18)));
        out.push_back(static_cast<char>(0x80 | ((scalar >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((scalar >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (scalar & 0x3F)));
    }
    return true;
}

std::optional<std::string> utf16ToUTF8(std::u16string_view utf16)
{
    std::string out;
    // A lower bound that is exact for ASCII; other text may make the string grow.
    out.reserve(utf16.size());
    for (std::size_t index = 0; index < utf16.size(); ++index) {
        const char16_t unit = utf16[index];
        char32_t scalar = unit;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (index + 1 >= utf16.size())
                return std::nullopt;
            const char16_t low = utf16[index + 1];
            if (low < 0xDC00 || low > 0xDFFF)
                return std::nullopt;
            // D83D DE00: 0x3D << 10 is 0xF400, plus 0x200, plus 0x10000, gives U+1F600.
            scalar = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (static_cast<char32_t>(low) - 0xDC00);
            // Steps over the low half, which the next round would otherwise refuse as unpaired.
            ++index;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            return std::nullopt;
        }
        // The result can be ignored: surrogates were combined or refused above, and a pair reaches
        // at most U+10FFFF.
        appendUTF8(out, scalar);
    }
    return out;
}

std::optional<std::u16string> utf8ToUTF16(std::string_view utf8)
{
    // The loop below checks neither bounds nor continuation bytes, so it depends on this test.
    if (!isValidUTF8(utf8))
        return std::nullopt;
    std::u16string out;
    // Enough for any input: one to three bytes become one unit, and four bytes become two.
    out.reserve(utf8.size());
    std::size_t index = 0;
    while (index < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[index]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t scalar = length == 1 ? lead : length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
        for (std::size_t i = 1; i < length; ++i)
            scalar = (scalar << 6) | (static_cast<unsigned char>(utf8[index + i]) & 0x3F);
        if (scalar >= 0x10000) {
            // The reverse of the pairing in utf16ToUTF8: U+1F600 leaves 0xF600, whose upper bits
            // 0x3D give D83D and whose low ten bits 0x200 give DE00.
            scalar -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (scalar >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (scalar & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(scalar));
        }
        index += length;
    }
    return out;
}

} // namespace platform
