#include "Platform/Foundation/ZeroedPages.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace ZeroedPagesTests {

using namespace platform;

namespace {

const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));

// '1' for each page of the block that holds memory, '0' for one that does not.
std::string heldPages(const ZeroedPages& block)
{
    std::vector<unsigned char> resident((block.size() + page - 1) / page);
    EXPECT_EQ(mincore(block.data(), block.size(), resident.data()), 0);
    std::string out;
    for (const unsigned char r : resident)
        out += (r & 1) ? '1' : '0';
    return out;
}

} // namespace

// The rows that hold bytes, whatever the rows' length against the pages'
// and wherever in a row its one byte lies, in blocks of fresh pages and in
// small ones from the heap.
TEST(ZeroedPages, FindsTheRowsThatHoldBytes)
{
    struct Case {
        const char* name;
        std::size_t rowBytes;
        std::size_t rows;
        std::vector<std::size_t> written; // byte offsets set to 1
        std::size_t first, end;
    };
    const std::size_t wide = 6144; // a row and a half of a page, as a 1536-pixel row
    const std::vector<Case> cases {
        { "all zeros", wide, 40, {}, 0, 0 },
        { "one row", wide, 40, { 17 * wide + 5 }, 17, 18 },
        { "first and last rows", wide, 40, { 0, 40 * wide - 1 }, 0, 40 },
        { "a row's last byte, on a page it shares", wide, 40, { 3 * wide - 1, 30 * wide }, 2, 31 },
        { "narrow rows", 64, 2048, { 64 * 100 + 63, 64 * 1900 }, 100, 1901 },
        { "a heap block", 32, 100, { 32 * 40, 32 * 60 + 1 }, 40, 61 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto block = ZeroedPages::make(c.rowBytes * c.rows);
        ASSERT_TRUE(block);
        for (const std::size_t at : c.written)
            block->data()[at] = 1;
        const auto rows = block->nonZeroRows(c.rowBytes);
        EXPECT_EQ(rows.first, c.first);
        EXPECT_EQ(rows.end, c.end);
    }
}

// Finding them reads no page nothing wrote: where the system has no shared
// page of zeros, that read alone would make the page hold memory.
TEST(ZeroedPages, LeavesThePagesNothingWroteUnread)
{
    auto block = ZeroedPages::make(16 * page);
    ASSERT_TRUE(block);
    EXPECT_EQ(heldPages(*block), "0000000000000000");
    block->data()[5 * page + 9] = 7;
    block->data()[11 * page] = 7;
    const auto rows = block->nonZeroRows(page / 2);
    EXPECT_EQ(rows.first, 10u);
    EXPECT_EQ(rows.end, 23u);
    EXPECT_EQ(heldPages(*block), "0000010000010000");
}

// A block starts as zeros, a moved-from one is empty, and a size of zero
// gives an empty block.
TEST(ZeroedPages, StartsAsZerosAndMovesWhole)
{
    for (const std::size_t size : { std::size_t(100), ZeroedPages::pagesFrom, 3 * ZeroedPages::pagesFrom + 5 }) {
        auto block = ZeroedPages::make(size);
        ASSERT_TRUE(block);
        ASSERT_EQ(block->size(), size);
        EXPECT_EQ(std::count(block->data(), block->data() + size, 0), std::ptrdiff_t(size));
        ZeroedPages moved = std::move(*block);
        EXPECT_EQ(moved.size(), size);
        EXPECT_EQ(block->data(), nullptr);
        EXPECT_EQ(block->size(), 0u);
    }
    const auto none = ZeroedPages::make(0);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->size(), 0u);
    EXPECT_EQ(none->nonZeroRows(4).end, 0u);
}

} // namespace ZeroedPagesTests
