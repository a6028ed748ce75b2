#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace hv {

// The three tabs of the about sheet.
enum class AboutTab { overview, settings, history };

// "Overview", "Settings" or "HistoryAndCredits": also the document file names.
std::string rawValue(AboutTab tab);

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

} // namespace hv
