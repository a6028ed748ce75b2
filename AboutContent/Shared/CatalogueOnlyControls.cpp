/*
 * Holds fixed settings lists as plain data, each built as a function-local static and handed out
 * by reference. Two small helpers set a control's kind and leave the offset at 0 and the suffix
 * empty, so units appear in the titles instead.
 */
#include "AboutContent/Shared/CatalogueOnlyControls.h"

namespace hv {

namespace {

    using Kind = HVControl::Kind;

    // The rows that pass true for zeroIsMissing have a lower bound of 10, so 0 is not a value they
    // could hold.
    HVControl integer(const char* key, const char* title, std::int64_t lower, std::int64_t upper, std::int64_t initial, bool zeroIsMissing = false)
    {
        return HVControl(key, title, Kind::integer(lower, upper), initial, {}, zeroIsMissing);
    }

    // With the offset at 0, the initial value is the zero-based position of the default label.
    HVControl choice(const char* key, const char* title, std::vector<std::string> labels, std::int64_t initial)
    {
        return HVControl(key, title, Kind::choice(std::move(labels)), initial);
    }

} // namespace

const std::vector<HVControl>& blazegridControls()
{
    // C++ initializes a local static once even when threads race for it, so the returned reference
    // can be shared. The percentage may really be 0, hence no zeroIsMissing there.
    static const std::vector<HVControl> controls {
        integer("BlazegridDefensePercent", "Tarpits (%)", 0, 60, 25),
        integer("BlazegridFrameRate", "Frames per second", 10, 100, 30, true),
    };
    return controls;
}

const std::vector<HVControl>& seedgridControls()
{
    // The defaults are "Medium" (1) and "Black on white" (0).
    static const std::vector<HVControl> controls {
        choice("SeedgridDensity", "Grid density", { "Coarse", "Medium", "Fine" }, 1),
        integer("SeedgridRate", "Generations per second", 1, 20, 5),
        choice("SeedgridTheme", "Appearance", { "Black on white", "White on black" }, 0),
    };
    return controls;
}

const std::vector<HVControl>& shapeburstControls()
{
    // Without a suffix the first row reads "1–8 · Default: 4" in English.
    static const std::vector<HVControl> controls {
        integer("ShapeburstLaunches", "Concurrent launches", 1, 8, 4),
        integer("ShapeburstFragments", "Fragments per burst", 10, 80, 30),
        integer("ShapeburstFrameRate", "Frames per second", 10, 60, 30),
    };
    return controls;
}

const std::vector<HVControl>& staticsnowControls()
{
    // The labels run from fine to coarse, the reverse of Seedgrid's density, so 0 means "Fine"
    // here and "Coarse" there.
    static const std::vector<HVControl> controls {
        choice("StaticsnowGrain", "Grain size", { "Fine", "Medium", "Coarse" }, 0),
        integer("StaticsnowFrameRate", "Frames per second", 5, 30, 15),
    };
    return controls;
}

const std::vector<HVControl>& sayscrollControls()
{
    // Translations are found by label position: "SayscrollLibrary.2" belongs to "Magic 8 Ball".
    // Inserting or reordering labels shifts the translations and the meaning of stored numbers.
    static const std::vector<HVControl> controls {
        choice("SayscrollLibrary", "Quote library",
            { "Clichés", "Brannock", "Magic 8 Ball", "Properties of Life", "Tesselby", "Morrowan", "Utopian Technology" }, 0),
        integer("SayscrollWPM", "Words per minute", 25, 800, 150),
        integer("SayscrollFrameRate", "Frames per second", 10, 60, 30),
    };
    return controls;
}

const std::vector<HVControl>& glyphrainControls()
{
    // The text row's 0 is only a filler; its default is the string after it.
    static const std::vector<HVControl> controls {
        integer("GlyphrainFrameRate", "Frames per second", 10, 100, 75, true),
        integer("GlyphrainGlyphDensity", "Glyph density (%)", 10, 100, 75, true),
        integer("GlyphrainSpinners", "Stationary spinners", 0, 50, 5),
        choice("GlyphrainGlyphSize", "Glyph size", { "Large", "Small" }, 0),
        choice("GlyphrainGlyphColor", "Glyph color", { "Green", "Brown", "Blue", "Purple" }, 0),
        choice("GlyphrainGlyphMode", "Glyph flow", { "From top", "From bottom", "Both" }, 2),
        choice("GlyphrainTraceMode", "Opening trace", { "None", "Random", "Fixed" }, 1),
        HVControl("GlyphrainTraceNumber", "Fixed trace text", Kind::text(), 0, "(800) 555 - 0690"),
    };
    return controls;
}

} // namespace hv
