#pragma once

#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Export.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace hv {

// The three tabs of the about sheet.
enum class AboutTab { overview, settings, history };

// Every tab, in the order the sheet shows them.
inline constexpr std::array<AboutTab, 3> aboutTabAllCases { AboutTab::overview, AboutTab::settings, AboutTab::history };

// "Overview", "Settings" or "HistoryAndCredits": the stable external name, also
// the document's file name (without ".md") and the word diagnostics carry.
HV_EXPORT std::string rawValue(AboutTab tab);
// The tab of exactly one of the three raw values (letter case counts); nothing otherwise.
HV_EXPORT std::optional<AboutTab> aboutTab(std::string_view rawValue);
// The English title, also the tab's key in the AboutUI table.
HV_EXPORT std::string title(AboutTab tab);

// A failure of the about document pipeline: a fixed English sentence, never
// shown to the person; callers turn it into a diagnostic or drop it.
struct HV_EXPORT AboutFailure {
    static constexpr const char* errorDomain = "HVCoreScreenSaver.AboutFailure";

    std::string message;

    // As a platform error whose description is the message itself.
    platform::Error error() const { return { errorDomain, 1, message }; }

    friend bool operator==(const AboutFailure&, const AboutFailure&) = default;
};

// One line of the Settings tab.
struct AboutSetting {
    std::string title;
    std::string value;

    friend bool operator==(const AboutSetting&, const AboutSetting&) = default;
};

// One block of a parsed about document.
struct AboutBlock {
    struct Heading {
        int level = 1; // 1, 2 or 3
        friend bool operator==(const Heading&, const Heading&) = default;
    };
    struct Setting {
        std::string id; // the settings key a directive names
        friend bool operator==(const Setting&, const Setting&) = default;
    };
    struct Paragraph {
        friend bool operator==(const Paragraph&, const Paragraph&) = default;
    };
    struct Bullet {
        friend bool operator==(const Bullet&, const Bullet&) = default;
    };
    using Kind = std::variant<Heading, Setting, Paragraph, Bullet>;

    std::int64_t id = 0; // position in its document, from 0
    Kind kind = Paragraph {};
    std::string text; // inline source; empty for a setting

    friend bool operator==(const AboutBlock&, const AboutBlock&) = default;
};

// The result of loading one tab's document.
struct AboutLoadedDocument {
    std::vector<AboutBlock> blocks;
    std::string language;
    bool fallback = false;
    bool unavailable = false;
    std::string saver;

    friend bool operator==(const AboutLoadedDocument&, const AboutLoadedDocument&) = default;
};

// The content of a saver's About/About.json.
struct HV_EXPORT AboutDescriptor {
    std::int64_t schema = 0;
    std::string saver;                  // name in the settings catalogue
    std::vector<std::string> languages; // folders `<language>.lproj` that exist, maker's order

    // All three members are required with their types; other members are
    // ignored. Nothing for anything else.
    static std::optional<AboutDescriptor> decode(std::span<const std::uint8_t> json);

    friend bool operator==(const AboutDescriptor&, const AboutDescriptor&) = default;
};

} // namespace hv
