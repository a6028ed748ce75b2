#pragma once

#include "Platform/Graphics/Path.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The weights of the system font, thinnest first.
enum class FontWeight { ultraLight, thin, light, regular, medium, semibold, bold, heavy, black };

// The designs of the system font.
enum class FontDesign { standard, rounded, serif, monospaced };

// A face at a size, resolved through the platform's font set (FontLibrary).
// A font is a value: copies share one immutable description. Sizes are in
// points; metrics are y-up (the descender is negative).
// [main thread] Fonts are made and used on the main thread.
class Font {
public:
    struct Data; // internal to the text module

    // The face with this PostScript name, full name or family name (in that
    // order). Names the collection maps in its font configuration (system
    // names, "Helvetica", "Baskerville", dingbat faces) count as found. When
    // nothing installed answers to the name the system's substitute is
    // returned with isSubstitute() true. Empty when the name is empty, the
    // size is not positive and finite, or no font is installed at all.
    static std::optional<Font> named(std::string_view name, double pointSize);

    // The system user-interface font. Empty only when no font is installed
    // or the size is not positive and finite.
    static std::optional<Font> systemFont(double pointSize, FontWeight weight = FontWeight::regular);
    static std::optional<Font> boldSystemFont(double pointSize);
    // The system font whose digits all have one advance width.
    static std::optional<Font> monospacedDigitSystemFont(double pointSize, FontWeight weight = FontWeight::regular);
    // The size of the system font in controls and sheets.
    static constexpr double systemFontSize() { return 13; }

    // The same face at another size; empty when the size is not positive and finite.
    std::optional<Font> withSize(double pointSize) const;
    // This font's size and weight in the given design of the system font;
    // empty when no face of that design is installed.
    std::optional<Font> withDesign(FontDesign design) const;
    // This font's size in its family's slanted face nearest in weight and
    // width: the face with an italic or oblique slant, whatever its style is
    // called ("Italic", "Oblique"). Empty when the family has none.
    std::optional<Font> italic() const;

    // The name asked for (the family for system and fallback fonts).
    const std::string& requestedName() const;
    const std::string& familyName() const;
    const std::string& postScriptName() const;
    double pointSize() const;
    FontWeight weight() const;
    // True when the face is not the one asked for by name but the system's
    // stand-in for a name it does not know.
    bool isSubstitute() const;
    bool hasMonospacedDigits() const;

    double ascender() const;
    double descender() const; // negative: below the baseline
    double leading() const;   // the face's line gap
    double lineHeight() const { return ascender() - descender() + leading(); }
    double capHeight() const;
    double xHeight() const;

    // Whether this face alone (no fallback) has a glyph for every character
    // of the UTF-8 text. False for an empty or malformed text.
    bool hasGlyphs(std::string_view text) const;
    // The font the system would draw the start of `text` with when starting
    // from this one: this font when it has every glyph of the text, otherwise
    // the fallback face that has the first character this one lacks (this
    // font again when no installed face has it).
    Font fallbackFont(std::string_view text) const;

    // The outlines of the text set in one line with this font (and fallback
    // faces for characters it lacks), y-up, the first glyph's origin at (0, 0)
    // on the baseline.
    Path glyphPath(std::string_view text) const;

    const Data& data() const { return *m_data; }

    // Same face, size and options.
    friend bool operator==(const Font& a, const Font& b);

private:
    friend struct FontFactory;
    explicit Font(std::shared_ptr<const Data> data) : m_data(std::move(data)) {}

    std::shared_ptr<const Data> m_data;
};

} // namespace platform
