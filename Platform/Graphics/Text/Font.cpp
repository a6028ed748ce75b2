/*
 * Turns a font name, or a generic family with a weight, into a `Font`. Fontconfig picks a face,
 * the pick is kept in the font library backend's `resolvedFaces`, and Pango loads it at the wanted
 * size. `FontFactory` wraps the loaded Pango font in a shared `Font::Data`, from which other
 * sizes, designs, slants and fallbacks are derived. A match also records whether the face is what
 * was asked for, which becomes the substitute flag. Metrics are read through HarfBuzz in design
 * units and scaled to points.
 */
#include "Platform/Graphics/Text/Font.h"

#include "Platform/Graphics/Text/AttributedString.h"
#include "Platform/Graphics/Text/FontData.h"
#include "Platform/Graphics/Text/FontLibraryBackend.h"
#include "Platform/Graphics/Text/TextLayout.h"

#include <hb-ot.h>
#include <pango/pangofc-font.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>

namespace platform {

namespace {

// Family names our font configuration maps (Platform/Resources/fonts.conf).
constexpr const char* systemFamily = "system-ui";
constexpr const char* roundedFamily = "ui-rounded";
constexpr const char* serifFamily = "ui-serif";
constexpr const char* monospacedFamily = "ui-monospace";

// Keeps the size in Pango units within an int: 100000 * 1024 is 102,400,000.
constexpr double largestPointSize = 100000;

bool isValidSize(double pointSize)
{
    return std::isfinite(pointSize) && pointSize > 0;
}

// Rounds to whole Pango units, 1024 to the point, and gives at least 1: 12.5 becomes 12800, while
// 0.0001 would round to 0 and is raised to 1.
int pangoUnits(double pointSize)
{
    double units = std::clamp(pointSize, 0.0, largestPointSize) * PANGO_SCALE;
    return static_cast<int>(std::clamp(std::round(units), 1.0, largestPointSize * PANGO_SCALE));
}

// Copies the string out, since the pattern owns the one fontconfig hands back. A missing value,
// one of another type and an empty one all come back as an empty string.
std::string patternString(const FcPattern* pattern, const char* object, int index = 0)
{
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, index, &value) != FcResultMatch || !value)
        return {};
    return reinterpret_cast<const char*>(value);
}

// Family names compare as fontconfig compares them: ignoring blanks and ASCII case.
std::string foldedName(std::string_view name)
{
    std::string folded;
    // "DejaVu Sans" and "dejavusans" both become "dejavusans". Bytes outside A to Z pass
    // unchanged, which leaves multi-byte UTF-8 characters whole.
    for (char c : name) {
        if (c != ' ')
            folded += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return folded;
}

bool sameName(std::string_view a, std::string_view b)
{
    return foldedName(a) == foldedName(b);
}

// A face can carry several family names, so they are tried by index until `patternString` runs out
// and returns an empty string.
bool hasFamily(const FcPattern* face, const std::string& family)
{
    for (int i = 0;; ++i) {
        std::string value = patternString(face, FC_FAMILY, i);
        if (value.empty())
            return false;
        if (sameName(value, family))
            return true;
    }
}

// OpenType weight classes of FontWeight, in enum order.
constexpr std::array<double, 9> openTypeWeights { 200, 100, 300, 400, 500, 600, 700, 800, 900 };

double openTypeWeight(FontWeight weight)
{
    return openTypeWeights[static_cast<std::size_t>(weight)];
}

FontWeight nearestWeight(double openType)
{
    // The table is not in ascending order (200 stands before 100), so every entry is tried. The
    // strict comparison leaves a tie with the entry found first: 250 is as near to 200 as to 300
    // and gives the one for 200.
    std::size_t best = static_cast<std::size_t>(FontWeight::regular);
    for (std::size_t i = 0; i < openTypeWeights.size(); ++i) {
        if (std::fabs(openTypeWeights[i] - openType) < std::fabs(openTypeWeights[best] - openType))
            best = i;
    }
    return static_cast<FontWeight>(best);
}

// Fontconfig has its own weight scale, where bold is 200, so the value is converted to the
// OpenType one (700) before the table is searched. A face without a weight keeps the preset and
// counts as regular.
FontWeight patternWeight(const FcPattern* pattern)
{
    double weight = FC_WEIGHT_REGULAR;
    FcPatternGetDouble(pattern, FC_WEIGHT, 0, &weight);
    return nearestWeight(FcWeightToOpenTypeDouble(weight));
}

using PatternPointer = std::shared_ptr<FcPattern>;

// Takes over one reference to the pattern; a pattern borrowed from a font set must be referenced
// first. The deleter tests for null because a shared_ptr made with a deleter runs it even for a
// null pointer.
PatternPointer adoptPattern(FcPattern* pattern)
{
    return PatternPointer(pattern, [](FcPattern* p) { if (p) FcPatternDestroy(p); });
}

// The first installed face whose `object` (PostScript or full name) is `name`.
PatternPointer faceWithName(FcConfig* config, const char* object, const std::string& name)
{
    PatternPointer query = adoptPattern(FcPatternCreate());
    FcPatternAddString(query.get(), object, reinterpret_cast<const FcChar8*>(name.c_str()));
    // Listed patterns hold only the objects named here. The file decides between several faces,
    // and `fromMatch` later builds a Pango description from the family, style, weight, slant and
    // width.
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_WEIGHT, FC_SLANT, FC_WIDTH, FC_FILE, FC_INDEX, nullptr);
    FcFontSet* set = FcFontList(config, query.get(), objects);
    FcObjectSetDestroy(objects);
    PatternPointer found;
    if (set && set->nfont > 0) {
        // FcFontList's order follows the cache; pick by file for the same
        // answer on every run.
        FcPattern* best = set->fonts[0];
        for (int i = 1; i < set->nfont; ++i) {
            if (patternString(set->fonts[i], FC_FILE) < patternString(best, FC_FILE))
                best = set->fonts[i];
        }
        // The set owns its patterns, so the chosen one needs a reference of its own to outlive
        // FcFontSetDestroy below.
        FcPatternReference(best);
        found = adoptPattern(best);
    }
    if (set)
        FcFontSetDestroy(set);
    return found;
}

// Whether the matched face is one of the families bound strongly in the
// substituted query: the name asked for, or a family that a configuration
// (ours or the system's) maps that name to. Families the system only adds as
// general defaults are bound weakly; a face found through them is a
// substitute.
bool isStronglyBound(FcPattern* substituted, const FcPattern* face)
{
    // The iterator yields each family together with its binding, which FcPatternGetString does not
    // report.
    FcPatternIter iter;
    FcPatternIterStart(substituted, &iter);
    if (!FcPatternFindIter(substituted, &iter, FC_FAMILY))
        return false;
    int count = FcPatternIterValueCount(substituted, &iter);
    for (int i = 0; i < count; ++i) {
        FcValue value;
        FcValueBinding binding = FcValueBindingWeak;
        if (FcPatternIterGetValue(substituted, &iter, i, &value, &binding) != FcResultMatch)
            continue;
        // Every binding except weak counts, FcValueBindingSame included. The family is compared
        // with all the names the face carries, not only its first.
        if (binding != FcValueBindingWeak && value.type == FcTypeString
            && hasFamily(face, reinterpret_cast<const char*>(value.u.s)))
            return true;
    }
    return false;
}

using Match = ResolvedFace;

// FcFontMatch answers with the closest face even when the family is not installed, so success
// alone says nothing about the name; `exact` tells the two apart. Without a weight the choice is
// left to fontconfig's defaults.
Match matchFamily(FcConfig* config, const std::string& family, std::optional<FontWeight> weight)
{
    PatternPointer query = adoptPattern(FcPatternCreate());
    FcPatternAddString(query.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    if (weight)
        FcPatternAddDouble(query.get(), FC_WEIGHT, FcWeightFromOpenTypeDouble(openTypeWeight(*weight)));
    // Both substitutions must run before FcFontMatch. They also edit the query in place, and
    // `isStronglyBound` reads the families they leave there.
    FcConfigSubstitute(config, query.get(), FcMatchPattern);
    FcDefaultSubstitute(query.get());
    FcResult result = FcResultNoMatch;
    PatternPointer face = adoptPattern(FcFontMatch(config, query.get(), &result));
    if (!face)
        return {};
    // Worked out before the return statement, which moves `face` away.
    bool exact = isStronglyBound(query.get(), face.get());
    return { std::move(face), exact };
}

// A PostScript name wins over a full name, and both name one particular face, so such a hit is
// exact. Only when neither is found is the name tried as a family, where the result may be a
// substitute.
Match matchName(FcConfig* config, const std::string& name)
{
    for (const char* object : { FC_POSTSCRIPT_NAME, FC_FULLNAME }) {
        if (PatternPointer face = faceWithName(config, object, name))
            return { std::move(face), true };
    }
    return matchFamily(config, name, std::nullopt);
}

// The fontconfig getter writes its output only on success, so `fallback` stands when the value is
// missing or of an unsuitable type. `patternInteger` works the same way.
double patternNumber(const FcPattern* pattern, const char* object, double fallback)
{
    double value = fallback;
    FcPatternGetDouble(pattern, object, 0, &value);
    return value;
}

int patternInteger(const FcPattern* pattern, const char* object, int fallback)
{
    int value = fallback;
    FcPatternGetInteger(pattern, object, 0, &value);
    return value;
}

// The installed face of `face`'s family with a slant, nearest to it in
// weight and then in width (by file for the same answer on every run).
Match matchSlanted(FcConfig* config, const FcPattern* face)
{
    const std::string family = patternString(face, FC_FAMILY);
    if (family.empty())
        return {};
    PatternPointer query = adoptPattern(FcPatternCreate());
    FcPatternAddString(query.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_WEIGHT, FC_SLANT, FC_WIDTH, FC_FILE, FC_INDEX, nullptr);
    FcFontSet* set = FcFontList(config, query.get(), objects);
    FcObjectSetDestroy(objects);
    const double weight = patternNumber(face, FC_WEIGHT, FC_WEIGHT_REGULAR);
    const double width = patternNumber(face, FC_WIDTH, FC_WIDTH_NORMAL);
    // Tuples compare from left to right: width matters only between equal weight differences, and
    // the file only when both are equal. For a face of weight 200, a candidate at 200 beats one at
    // 180 however far its width is off.
    const auto distance = [&](const FcPattern* candidate) {
        return std::make_tuple(std::fabs(patternNumber(candidate, FC_WEIGHT, FC_WEIGHT_REGULAR) - weight),
            std::fabs(patternNumber(candidate, FC_WIDTH, FC_WIDTH_NORMAL) - width), patternString(candidate, FC_FILE));
    };
    FcPattern* best = nullptr;
    for (int i = 0; set && i < set->nfont; ++i) {
        FcPattern* candidate = set->fonts[i];
        // Italic and oblique faces both qualify; a face that states no slant is taken as roman and
        // skipped.
        if (patternInteger(candidate, FC_SLANT, FC_SLANT_ROMAN) != FC_SLANT_ROMAN && (!best || distance(candidate) < distance(best)))
            best = candidate;
    }
    // Stays without a face when the family has no slanted member, which `fromMatch` turns into no
    // font.
    Match match;
    if (best) {
        FcPatternReference(best);
        match = { adoptPattern(best), true };
    }
    if (set)
        FcFontSetDestroy(set);
    return match;
}

// Look-ups through the font set's cache.
Match cachedNameMatch(const std::string& name)
{
    // All three look-ups share one map, and the key's prefix keeps them apart: "name:serif" never
    // meets a key that starts with "family:serif:". A failed match is stored as well, so it is not
    // searched for again.
    FontLibraryBackend& library = fontLibraryBackend();
    std::string key = "name:" + name;
    auto it = library.resolvedFaces.find(key);
    if (it == library.resolvedFaces.end())
        it = library.resolvedFaces.emplace(key, matchName(library.config, name)).first;
    return it->second;
}

Match cachedFamilyMatch(const std::string& family, FontWeight weight)
{
    FontLibraryBackend& library = fontLibraryBackend();
    std::string key = "family:" + family + ":" + std::to_string(static_cast<int>(weight));
    auto it = library.resolvedFaces.find(key);
    if (it == library.resolvedFaces.end())
        it = library.resolvedFaces.emplace(key, matchFamily(library.config, family, weight)).first;
    return it->second;
}

Match cachedSlantedMatch(const FcPattern* face)
{
    FontLibraryBackend& library = fontLibraryBackend();
    // The index is part of the key because one collection file can hold several faces.
    std::string key = "slanted:" + patternString(face, FC_FILE) + ":" + std::to_string(patternInteger(face, FC_INDEX, 0));
    auto it = library.resolvedFaces.find(key);
    if (it == library.resolvedFaces.end())
        it = library.resolvedFaces.emplace(key, matchSlanted(library.config, face)).first;
    return it->second;
}

} // namespace

// Data owns the description and one reference each to the font and its map. The font is let go
// before the map it came from.
Font::Data::~Data()
{
    if (description)
        pango_font_description_free(description);
    if (font)
        g_object_unref(font);
    if (fontMap)
        g_object_unref(fontMap);
}

hb_font_t* Font::Data::designFont() const
{
    return fontLibraryBackend().outlines.designUnitFont(hbFont());
}

// A 12-point font with 1000 units per em gives 0.012, so an ascender of 800 units is 9.6 points.
double Font::Data::pointsPerUnit() const
{
    return pointSize / fontLibraryBackend().outlines.unitsPerEm(hbFont());
}

// Builds fonts from Pango fonts; the only maker of Font values.
struct FontFactory {
    struct Options {
        // Left empty when no particular name was asked for; the found family's name then takes its
        // place.
        std::string requestedName;
        bool substitute = false;
        bool monospacedDigits = false;
    };

    // Takes over the reference to `pangoFont`.
    static Font fromPangoFont(PangoFont* pangoFont, double pointSize, Options options)
    {
        auto data = std::make_shared<Font::Data>();
        FontLibraryBackend& library = fontLibraryBackend();
        // The map is borrowed from the font, hence the reference taken below. A font that reports
        // no map gets the library's own.
        PangoFontMap* owner = pango_font_get_font_map(pangoFont);
        data->fontMap = PANGO_FONT_MAP(g_object_ref(owner ? owner : library.fontMap));
        data->font = pangoFont;
        data->pointSize = pointSize;
        data->substitute = options.substitute;
        data->monospacedDigits = options.monospacedDigits;
        // Only a fontconfig font has a pattern to read the PostScript name and weight from. Other
        // fonts keep the weight `Font::Data` starts with and use the family name in place of the
        // PostScript name.
        if (PANGO_IS_FC_FONT(pangoFont)) {
            FcPattern* pattern = pango_fc_font_get_pattern(PANGO_FC_FONT(pangoFont));
            data->description = pango_fc_font_description_from_pattern(pattern, FALSE);
            data->familyName = patternString(pattern, FC_FAMILY);
            data->postScriptName = patternString(pattern, FC_POSTSCRIPT_NAME);
            data->weight = patternWeight(pattern);
        } else {
            data->description = pango_font_describe(pangoFont);
            const char* family = pango_font_description_get_family(data->description);
            data->familyName = family ? family : "";
        }
        if (data->postScriptName.empty())
            data->postScriptName = data->familyName;
        // An absolute size is in device units, so Pango does not scale it by the font map's
        // resolution. The description made from the pattern carries no size until this call.
        pango_font_description_set_absolute_size(data->description, pangoUnits(pointSize));
        data->requestedName = options.requestedName.empty() ? data->familyName : options.requestedName;
        return Font(std::move(data));
    }

    // Takes over `description` and frees it whether or not a font is found, so callers pass a
    // fresh one or a copy.
    static std::optional<Font> load(PangoFontDescription* description, double pointSize, Options options)
    {
        FontLibraryBackend& library = fontLibraryBackend();
        pango_font_description_set_absolute_size(description, pangoUnits(pointSize));
        PangoFont* pangoFont = pango_font_map_load_font(library.fontMap, library.context, description);
        pango_font_description_free(description);
        if (!pangoFont)
            return std::nullopt;
        return fromPangoFont(pangoFont, pointSize, std::move(options));
    }

    static std::optional<Font> fromMatch(const Match& match, double pointSize, Options options)
    {
        if (!match.face)
            return std::nullopt;
        // Overrides whatever the caller put in `substitute`; the match decides.
        options.substitute = !match.exact;
        return load(pango_fc_font_description_from_pattern(match.face.get(), FALSE), pointSize, std::move(options));
    }

    static std::optional<Font> system(const char* family, double pointSize, FontWeight weight, bool monospacedDigits)
    {
        if (!isValidSize(pointSize))
            return std::nullopt;
        return fromMatch(cachedFamilyMatch(family, weight), pointSize, { {}, false, monospacedDigits });
    }
};

// An unknown name still gives a font as long as fontconfig offers some face, and `isSubstitute`
// then reports it. No value means an empty name, an unusable size, or no face that could be
// loaded.
std::optional<Font> Font::named(std::string_view name, double pointSize)
{
    if (name.empty() || !isValidSize(pointSize))
        return std::nullopt;
    std::string requested(name);
    return FontFactory::fromMatch(cachedNameMatch(requested), pointSize, { requested, false, false });
}

std::optional<Font> Font::systemFont(double pointSize, FontWeight weight)
{
    return FontFactory::system(systemFamily, pointSize, weight, false);
}

std::optional<Font> Font::boldSystemFont(double pointSize)
{
    return systemFont(pointSize, FontWeight::bold);
}

// Looks up the same face as `systemFont`; the digits flag is what differs, and it makes the two
// fonts unequal.
std::optional<Font> Font::monospacedDigitSystemFont(double pointSize, FontWeight weight)
{
    return FontFactory::system(systemFamily, pointSize, weight, true);
}

std::optional<Font> Font::withSize(double pointSize) const
{
    if (!isValidSize(pointSize))
        return std::nullopt;
    // Loads from the stored description without another name look-up, so the requested name and
    // the substitute flag are carried over as they were.
    return FontFactory::load(pango_font_description_copy(m_data->description), pointSize,
        { m_data->requestedName, m_data->substitute, m_data->monospacedDigits });
}

std::optional<Font> Font::withDesign(FontDesign design) const
{
    const char* family = systemFamily;
    switch (design) {
    case FontDesign::standard:
        // Returns at once, so the standard design accepts a substitute face, unlike the other
        // designs below.
        return FontFactory::system(systemFamily, pointSize(), weight(), hasMonospacedDigits());
    case FontDesign::rounded:
        family = roundedFamily;
        break;
    case FontDesign::serif:
        family = serifFamily;
        break;
    case FontDesign::monospaced:
        family = monospacedFamily;
        break;
    }
    // The weight is that of the face actually found: a bold request answered by a regular face
    // asks for regular here.
    Match match = cachedFamilyMatch(family, weight());
    // A face from some unrelated family would not show the design, so the caller gets no font
    // instead of a substitute.
    if (!match.exact)
        return std::nullopt;
    return FontFactory::fromMatch(match, pointSize(), { {}, false, hasMonospacedDigits() });
}

// An already slanted font takes part in its own search, where its weight and width differences are
// 0.
std::optional<Font> Font::italic() const
{
    if (!PANGO_IS_FC_FONT(m_data->font))
        return std::nullopt;
    return FontFactory::fromMatch(cachedSlantedMatch(pango_fc_font_get_pattern(PANGO_FC_FONT(m_data->font))), pointSize(),
        { {}, false, hasMonospacedDigits() });
}

const std::string& Font::requestedName() const { return m_data->requestedName; }
const std::string& Font::familyName() const { return m_data->familyName; }
const std::string& Font::postScriptName() const { return m_data->postScriptName; }
double Font::pointSize() const { return m_data->pointSize; }
FontWeight Font::weight() const { return m_data->weight; }
bool Font::isSubstitute() const { return m_data->substitute; }
bool Font::hasMonospacedDigits() const { return m_data->monospacedDigits; }

double Font::ascender() const
{
    hb_font_extents_t extents {};
    hb_font_get_h_extents(m_data->designFont(), &extents);
    return extents.ascender * m_data->pointsPerUnit();
}

// Measured upwards from the baseline like the ascender, so it is normally negative: -200 units at
// 0.012 points each is -2.4.
double Font::descender() const
{
    hb_font_extents_t extents {};
    hb_font_get_h_extents(m_data->designFont(), &extents);
    return extents.descender * m_data->pointsPerUnit();
}

double Font::leading() const
{
    hb_font_extents_t extents {};
    hb_font_get_h_extents(m_data->designFont(), &extents);
    return extents.line_gap * m_data->pointsPerUnit();
}

namespace {

// A vertical metric from the OS/2 table, or the top of a reference glyph's ink
// when the table has none.
double verticalMetric(const Font::Data& data, hb_ot_metrics_tag_t tag, hb_codepoint_t referenceCharacter)
{
    hb_font_t* font = data.designFont();
    hb_position_t position = 0;
    // An entry of 0 or less is treated as absent and the glyph is measured instead.
    if (hb_ot_metrics_get_position(font, tag, &position) && position > 0)
        return position * data.pointsPerUnit();
    hb_codepoint_t glyph = 0;
    hb_glyph_extents_t extents {};
    // With y pointing up, the bearing is the height of the ink's top above the baseline. A font
    // without the reference character gives 0.
    if (hb_font_get_nominal_glyph(font, referenceCharacter, &glyph) && hb_font_get_glyph_extents(font, glyph, &extents))
        return extents.y_bearing * data.pointsPerUnit();
    return 0;
}

// Calls `visit` with each code point of valid UTF-8; false for malformed text.
template<typename Visit>
bool forEachCodePoint(std::string_view text, Visit visit)
{
    const char* end = nullptr;
    // The whole text is checked first because g_utf8_next_char trusts the lead byte and could step
    // past the end of a broken sequence. A NUL byte inside the text also counts as malformed.
    if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), &end))
        return false;
    for (const char* p = text.data(); p < text.data() + text.size(); p = g_utf8_next_char(p)) {
        // A visitor stops the walk by returning false; the text was still valid, so the result
        // stays true.
        if (!visit(g_utf8_get_char(p)))
            break;
    }
    return true;
}

// The first character of `text` that `font` has no glyph for.
std::optional<gunichar> firstMissing(hb_font_t* font, std::string_view text)
{
    std::optional<gunichar> missing;
    bool valid = forEachCodePoint(text, [&](gunichar c) {
        hb_codepoint_t glyph = 0;
        if (hb_font_get_nominal_glyph(font, c, &glyph))
            return true;
        missing = c;
        return false;
    });
    // Malformed text reports the replacement character as missing without asking the font, so it
    // never counts as covered.
    if (!valid)
        return 0xFFFD;
    return missing;
}

} // namespace

double Font::capHeight() const
{
    return verticalMetric(*m_data, HB_OT_METRICS_TAG_CAP_HEIGHT, 'H');
}

double Font::xHeight() const
{
    return verticalMetric(*m_data, HB_OT_METRICS_TAG_X_HEIGHT, 'x');
}

bool Font::hasGlyphs(std::string_view text) const
{
    // Nothing could be missing from an empty text, so it needs an answer of its own.
    if (text.empty())
        return false;
    return !firstMissing(m_data->hbFont(), text).has_value();
}

// Chosen for the first missing character alone; the result may lack others in `text`, or
// characters this font does have. If nothing is missing or nothing better turns up, the font
// itself is returned.
Font Font::fallbackFont(std::string_view text) const
{
    std::optional<gunichar> missing = firstMissing(m_data->hbFont(), text);
    if (!missing)
        return *this;
    FontLibraryBackend& library = fontLibraryBackend();
    PangoFontset* fontset = pango_font_map_load_fontset(library.fontMap, library.context, m_data->description, pango_language_from_string("en"));
    if (!fontset)
        return *this;
    // Gives a reference of our own, so the fontset can be released right away and `fromPangoFont`
    // can take the font over.
    PangoFont* pangoFont = pango_fontset_get_font(fontset, *missing);
    g_object_unref(fontset);
    if (!pangoFont)
        return *this;
    Font fallback = FontFactory::fromPangoFont(pangoFont, pointSize(), { {}, false, hasMonospacedDigits() });
    // Without any face for the character the fontset answers with its first
    // font, which lacks it too.
    hb_codepoint_t glyph = 0;
    return hb_font_get_nominal_glyph(fallback.m_data->hbFont(), *missing, &glyph) ? fallback : *this;
}

// Shifts the layout so that the first line's baseline lies at y = 0: a baseline at 4 moves the
// path down by 4. An empty list of lines leaves the path where it is.
Path Font::glyphPath(std::string_view text) const
{
    TextLayout layout(AttributedString(std::string(text), TextStyle(*this)));
    auto lines = layout.lines();
    double baseline = lines.empty() ? 0 : lines.front().baseline;
    return layout.glyphPath().transformed(AffineTransform::makeTranslation(0, -baseline));
}

// Fonts sharing their data are equal at once. Otherwise the outcome is compared, not the request:
// two names that lead to the same face at the same size are equal if their digit and substitute
// flags agree.
bool operator==(const Font& a, const Font& b)
{
    if (a.m_data == b.m_data)
        return true;
    return a.m_data->postScriptName == b.m_data->postScriptName && a.m_data->pointSize == b.m_data->pointSize
        && a.m_data->monospacedDigits == b.m_data->monospacedDigits && a.m_data->substitute == b.m_data->substitute;
}

} // namespace platform
