#pragma once

#include "Platform/Foundation/Export.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace hv {

// One setting of an effect: the defaults key it is stored under, its English
// title, what kind of value it holds and its initial value. Nothing is
// validated at construction; every read of a stored value is (HVPreferences).
struct HV_EXPORT HVControl {
    // What the stored value is.
    struct Kind {
        // A whole number within lower...upper.
        struct Integer {
            std::int64_t lower = 0;
            std::int64_t upper = 0;
            friend bool operator==(const Integer&, const Integer&) = default;
        };
        // Exactly one of two stored numbers (any two integers).
        struct Toggle {
            std::int64_t off = 0;
            std::int64_t on = 1;
            friend bool operator==(const Toggle&, const Toggle&) = default;
        };
        // One of a list of labels; label i is stored as offset + i.
        struct Choice {
            std::vector<std::string> labels;
            friend bool operator==(const Choice&, const Choice&) = default;
        };
        // Free text; no number is stored.
        struct Text {
            friend bool operator==(const Text&, const Text&) = default;
        };

        std::variant<Integer, Toggle, Choice, Text> value;

        static Kind integer(std::int64_t lower, std::int64_t upper) { return { Integer { lower, upper } }; }
        static Kind toggle(std::int64_t off, std::int64_t on) { return { Toggle { off, on } }; }
        static Kind choice(std::vector<std::string> labels) { return { Choice { std::move(labels) } }; }
        static Kind text() { return { Text {} }; }

        bool isText() const { return std::holds_alternative<Text>(value); }

        friend bool operator==(const Kind&, const Kind&) = default;
    };

    HVControl(std::string key, std::string title, Kind kind, std::int64_t initial = 0, std::string text = {},
        bool zeroIsMissing = false, std::int64_t offset = 0, std::string suffix = {});

    std::string key;         // defaults key, as "GlintfieldFrameRate"
    std::string title;       // English title; shown localized by key
    Kind kind;
    std::int64_t initial;    // initial number of a numeric control
    std::string initialText; // initial text of a text control
    bool zeroIsMissing;      // a stored 0 counts as nothing stored
    std::int64_t offset;     // stored number of a choice's first label
    std::string suffix;      // unit shown after the number, as "%"
};

// The volume setting shared by every effect that plays sounds.
struct HV_EXPORT HVSoundVolume {
    HVSoundVolume() = delete;

    static constexpr const char* key = "SoundVolumePercent";
    // 0...100 percent of the system volume, initially 70.
    static const HVControl& control();
};

} // namespace hv
