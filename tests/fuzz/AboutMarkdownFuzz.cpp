// Feeds arbitrary bytes to the about documents' Markdown subset on each tab,
// and to the inline reader beneath it. Any input must give blocks or a
// failure, never a crash, an exception or a run of unbounded depth.
#include "AboutContent/Shared/AboutMarkdown.h"
#include "Platform/Foundation/InlineMarkdown.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const hv::AboutTab tab : hv::aboutTabAllCases) {
        const auto blocks = hv::AboutMarkdown::parse(text, tab, "Starfold");
        if (blocks) {
            for (std::size_t index = 0; index < blocks->size(); ++index) {
                if ((*blocks)[index].id != std::int64_t(index))
                    __builtin_trap();
            }
        }
    }
    (void)platform::InlineMarkdown::parse(text);
    return 0;
}
