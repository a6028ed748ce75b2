#include "Platform/Graphics/Text/FontLibrary.h"

#include "Platform/Graphics/Text/FontLibraryBackend.h"

#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <memory>
#include <optional>

namespace platform {

namespace {

struct BackendDeleter {
    void operator()(FontLibraryBackend* backend) const
    {
        for (PangoContext* context : { backend->context, backend->rightToLeftContext }) {
            if (context)
                g_object_unref(context);
        }
        if (backend->fontMap)
            g_object_unref(backend->fontMap);
        if (backend->config)
            FcConfigDestroy(backend->config);
        delete backend;
    }
};

using BackendPointer = std::unique_ptr<FontLibraryBackend, BackendDeleter>;

struct LibraryState {
    BackendPointer backend;
    std::optional<std::filesystem::path> configurationFile; // default when empty
};

// [main thread] The one font set of the process; FontLibrary::reset drops it.
LibraryState& state()
{
    static LibraryState s;
    return s;
}

// Our rules first, then the system's: ours test the name asked for while it
// is still the first family, before the system's aliases put their own
// families in front of it. Fonts are scanned once both are in. A missing file
// of ours is skipped.
FcConfig* makeConfig(const std::filesystem::path& ours, bool& loadedOurs)
{
    FcConfig* config = FcConfigCreate();
    loadedOurs = false;
    std::error_code error;
    if (std::filesystem::is_regular_file(ours, error))
        loadedOurs = FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(ours.c_str()), FcTrue) == FcTrue;
    FcConfigParseAndLoad(config, nullptr, FcTrue);
    FcConfigBuildFonts(config);
    return config;
}

// Same pixels on every run: no hinting, grey antialiasing, positions kept
// fractional, and one point per device unit before any transform.
PangoContext* makeContext(PangoFontMap* fontMap, PangoDirection direction)
{
    PangoContext* context = pango_font_map_create_context(fontMap);
    pango_cairo_context_set_resolution(context, 72);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_subpixel_order(options, CAIRO_SUBPIXEL_ORDER_DEFAULT);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context, FALSE);
    pango_context_set_language(context, pango_language_from_string("en"));
    pango_context_set_base_dir(context, direction);
    return context;
}

BackendPointer makeBackend(const std::filesystem::path& configurationFile)
{
    BackendPointer backend(new FontLibraryBackend);
    backend->config = makeConfig(configurationFile, backend->ownConfiguration);
    // Ours is the process's current configuration, which Pango's font map
    // reads: given one of its own instead (or a resolution, which every
    // context of ours sets anyway), the map would list every family of every
    // font at once, and it loads the default configuration as it starts,
    // which would parse the system's files and list its fonts a second time,
    // on a thread of its own, for nothing we lay out.
    const bool current = FcConfigSetCurrent(backend->config) == FcTrue;
    backend->fontMap = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    if (!backend->fontMap)
        backend->fontMap = pango_cairo_font_map_new();
    if (!current && PANGO_IS_FC_FONT_MAP(backend->fontMap))
        pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(backend->fontMap), backend->config);
    backend->context = makeContext(backend->fontMap, PANGO_DIRECTION_LTR);
    backend->rightToLeftContext = makeContext(backend->fontMap, PANGO_DIRECTION_RTL);
    return backend;
}

} // namespace

FontLibraryBackend& fontLibraryBackend()
{
    LibraryState& s = state();
    if (!s.backend)
        s.backend = makeBackend(s.configurationFile.value_or(FontLibrary::defaultConfigurationFile()));
    return *s.backend;
}

std::filesystem::path FontLibrary::defaultConfigurationFile()
{
    return std::filesystem::path(HV_PLATFORM_RESOURCE_DIR) / "fonts.conf";
}

void FontLibrary::reset(const std::filesystem::path& configurationFile)
{
    LibraryState& s = state();
    s.backend.reset();
    s.configurationFile = configurationFile;
}

bool FontLibrary::hasOwnConfiguration()
{
    return fontLibraryBackend().ownConfiguration;
}

} // namespace platform
