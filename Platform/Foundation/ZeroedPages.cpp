/*
 * Gets zeroed memory from one of two sources and later finds which rows of it were written. make
 * takes a block from calloc or from mmap, and m_mapped records which: 0 for the heap, otherwise
 * the mapped length. release, prepare and nonZeroRows all branch on that field, so it has to
 * travel with the pointer whenever a block moves.
 */
#include "Platform/Foundation/ZeroedPages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace platform {

namespace {

std::size_t pageSize()
{
    static const std::size_t size = [] {
        const long reported = sysconf(_SC_PAGESIZE);
        return reported > 0 ? std::size_t(reported) : std::size_t(4096);
    }();
    return size;
}

} // namespace

bool bytesAreZero(std::span<const std::uint8_t> bytes)
{
    // Each byte against the next: the library's compare runs far faster than a loop.
    return bytes.empty() || (bytes[0] == 0 && std::memcmp(bytes.data(), bytes.data() + 1, bytes.size() - 1) == 0);
}

ZeroedPages::ZeroedPages(std::uint8_t* data, std::size_t size, std::size_t mapped)
    : m_data(data)
    , m_size(size)
    , m_mapped(mapped)
{
}

std::optional<ZeroedPages> ZeroedPages::make(std::size_t size)
{
    if (size == 0)
        return ZeroedPages();
    if (size < pagesFrom) {
        void* block = std::calloc(size, 1);
        if (!block)
            return std::nullopt;
        return ZeroedPages(static_cast<std::uint8_t*>(block), size, 0);
    }
    // Private anonymous pages read as zeros, and each holds memory only
    // from when it is first touched.
    void* mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return std::nullopt;
    return ZeroedPages(static_cast<std::uint8_t*>(mapped), size, size);
}

ZeroedPages::~ZeroedPages()
{
    release();
}

// The source is left as an empty heap block, so its destructor only calls free on null, which does
// nothing.
ZeroedPages::ZeroedPages(ZeroedPages&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr))
    , m_size(std::exchange(other.m_size, 0))
    , m_mapped(std::exchange(other.m_mapped, 0))
{
}

ZeroedPages& ZeroedPages::operator=(ZeroedPages&& other) noexcept
{
    if (this != &other) {
        release();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_mapped = std::exchange(other.m_mapped, 0);
    }
    return *this;
}

void ZeroedPages::release()
{
    if (m_mapped)
        munmap(m_data, m_mapped);
    else
        std::free(m_data);
    m_data = nullptr;
    m_size = 0;
    m_mapped = 0;
}

void ZeroedPages::prepare(std::size_t offset, std::size_t length)
{
    if (!m_mapped || offset >= m_size)
        return;
    const std::size_t page = pageSize();
    // madvise wants a start on a page boundary, so the offset is rounded down: with 4096-byte
    // pages, 5000 becomes 4096.
    const std::size_t first = offset / page * page;
    // The length is cut to what is left after the offset before the two are added, so a huge
    // length cannot overflow the sum.
    const std::size_t end = std::min(offset + std::min(length, m_size - offset), m_mapped);
    if (end > first)
        (void)madvise(m_data + first, end - first, MADV_POPULATE_WRITE);
}

ZeroedPages::Rows ZeroedPages::nonZeroRows(std::size_t rowBytes) const
{
    const std::size_t rows = rowBytes ? m_size / rowBytes : 0;
    if (rows == 0)
        return {};
    // Which pages hold memory; a heap block is read whole.
    const std::size_t page = pageSize();
    std::vector<unsigned char> held;
    if (m_mapped) {
        held.resize((m_mapped + page - 1) / page);
        // mincore fills one byte for each page. If it fails, each page is marked as held and so
        // gets read.
        if (mincore(m_data, m_mapped, held.data()) != 0)
            std::fill(held.begin(), held.end(), 1);
    }
    // Walks the row one page at a time. With 4096-byte pages, a row at 3000 to 6000 is tested as
    // 3000 to 4096, then 4096 to 6000.
    const auto rowIsZero = [&](std::size_t row) {
        std::size_t at = row * rowBytes;
        const std::size_t end = at + rowBytes;
        while (at < end) {
            const std::size_t pageEnd = held.empty() ? end : std::min(end, (at / page + 1) * page);
            if ((held.empty() || (held[at / page] & 1)) && !bytesAreZero({ m_data + at, pageEnd - at }))
                return false;
            at = pageEnd;
        }
        return true;
    };
    Rows found;
    while (found.first < rows && rowIsZero(found.first))
        ++found.first;
    if (found.first == rows)
        return {};
    // This search needs no lower bound: row found.first is known to hold a nonzero byte and stops
    // it.
    found.end = rows;
    while (rowIsZero(found.end - 1))
        --found.end;
    return found;
}

} // namespace platform
