#pragma once

namespace platform {

// Bits of a view's autoresizing mask, with the platform's values: flexible
// width and height together are 18. Margins are named in y-up terms: the
// minimum-y margin is the one at the bottom.
struct AutoresizingMask {
    static constexpr unsigned notSizable = 0;
    static constexpr unsigned minXMargin = 1;
    static constexpr unsigned widthSizable = 2;
    static constexpr unsigned maxXMargin = 4;
    static constexpr unsigned minYMargin = 8;
    static constexpr unsigned heightSizable = 16;
    static constexpr unsigned maxYMargin = 32;
    static constexpr unsigned all = 63;
};

} // namespace platform
