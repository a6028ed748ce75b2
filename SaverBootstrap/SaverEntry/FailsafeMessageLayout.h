#pragma once

#include "Platform/Graphics/Text/TextLayout.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace hv::entry {

// The failsafe's headline, ready to draw at every tick. The screen has room
// for a few lines only, and a saver's Failsafe table may hold megabytes, so
// the text shown is cut once to a few hundred characters, and laid out once
// for each size of font and rectangle rather than every frame. [main thread]
class FailsafeMessageLayout {
public:
    static constexpr std::size_t maximumShownGraphemes = 300;
    static constexpr std::size_t maximumShownBytes = 4096;

    explicit FailsafeMessageLayout(std::string_view message);

    // The message as shown: its first whole user-perceived characters, at most
    // maximumShownGraphemes of them in maximumShownBytes, and "…" when cut.
    static std::string shownText(std::string_view message);
    const std::string& shownText() const { return m_shownText; }

    // The shown text set light grey, centred and wrapped to `width` in the
    // system font at `fontSize`: kept until asked for another size. Nothing
    // when no usable face exists.
    const platform::TextLayout* layout(double fontSize, double width);

private:
    struct Sized {
        double fontSize = 0;
        double width = 0;
        std::optional<platform::TextLayout> layout;
    };

    std::string m_shownText;
    std::optional<Sized> m_sized;
};

} // namespace hv::entry
