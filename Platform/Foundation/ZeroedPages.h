#pragma once

#include "Platform/Foundation/Export.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace platform {

// Memory that starts as zeros without holding any: a large block is fresh
// pages from the system, each of which holds memory only once touched (once
// written; on systems with no shared page of zeros, once read as well). A
// picture drawn into it in part (a wordmark between clear rows) costs only
// the pages it inks; clearing a std::vector first would hold every page.
// Small blocks come from the heap, cleared, as a page of their own would
// cost more than they hold. Move-only; frees its memory when it ends.
// [any thread]
class HV_EXPORT ZeroedPages {
public:
    // `size` bytes of zeros; none when the system gives no memory. A size of
    // 0 gives an empty block.
    static std::optional<ZeroedPages> make(std::size_t size);
    // Blocks this large and larger are pages of their own.
    static constexpr std::size_t pagesFrom = 64 * 1024;

    ZeroedPages() = default;
    ~ZeroedPages();
    ZeroedPages(ZeroedPages&& other) noexcept;
    ZeroedPages& operator=(ZeroedPages&& other) noexcept;
    ZeroedPages(const ZeroedPages&) = delete;
    ZeroedPages& operator=(const ZeroedPages&) = delete;

    std::uint8_t* data() const { return m_data; }
    std::size_t size() const { return m_size; }
    std::span<std::uint8_t> bytes() const { return { m_data, m_size }; }

    // Makes the pages under bytes [offset, offset + length) hold memory now,
    // all in one step, for a caller about to write all of them: cheaper than
    // a fault per page as each is first written. Nothing for a heap block,
    // or where the system cannot; the pages then come as they are written.
    void prepare(std::size_t offset, std::size_t length);

    // The block as rows of `rowBytes` (the last, partial one left out): the
    // first row with a byte other than zero and the row after the last such
    // one; {0, 0} when every row is zeros. Pages that have never held memory
    // are known to be zeros and are not read: some systems have no shared
    // page of zeros, and there reading a page makes it hold memory.
    struct Rows {
        std::size_t first = 0;
        std::size_t end = 0;
    };
    Rows nonZeroRows(std::size_t rowBytes) const;

private:
    ZeroedPages(std::uint8_t* data, std::size_t size, std::size_t mapped);
    void release();

    std::uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_mapped = 0; // the length of the pages mapped; 0 for a heap block
};

// Whether every byte is zero (true for none).
HV_EXPORT bool bytesAreZero(std::span<const std::uint8_t> bytes);

} // namespace platform
