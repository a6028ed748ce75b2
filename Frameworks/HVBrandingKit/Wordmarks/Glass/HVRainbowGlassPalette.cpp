/*
 * Supplies the colour texts of a finish from a table that is loaded on the first lookup and then
 * shared. A lookup takes the table under a lock, loading it if need be from the palette file,
 * which is accepted whole or not at all; otherwise the built-in palette fills each key. The table
 * is const once stored, so reading it needs no lock, and a reset only drops the holder's
 * reference.
 */
#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVRainbowGlassPalette.h"

#include "Frameworks/HVBrandingKit/Shared/HVBrandingLogger.h"
#include "Frameworks/HVBrandingKit/Shared/HVBrandingResources.h"
#include "Platform/Foundation/BoundedFileRead.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <mutex>

namespace hv {

namespace {

// A palette file is a few kilobytes; anything near this is not ours.
constexpr std::size_t maximumPaletteFileSize = 1024 * 1024;

// Gives none unless all seven members are there as strings. The texts are not checked as colours
// here.
std::optional<HVRainbowGlassPalette> paletteFromJSON(const nlohmann::json& object)
{
    if (!object.is_object())
        return std::nullopt;
    // Returns a pointer into `object` rather than a copy, so `object` must outlive the use of
    // `fields` below.
    auto text = [&](const char* name) -> const std::string* {
        const auto member = object.find(name);
        if (member == object.end() || !member->is_string())
            return nullptr;
        return member->get_ptr<const std::string*>();
    };
    // The order must match the struct's member order, because the result is filled by position;
    // all seven are strings, so a swap would still compile and only show as wrong colours.
    const std::string* fields[] = { text("rim"), text("rimDim"), text("bloom"), text("bottom"), text("top"), text("middle"), text("base") };
    for (const auto* field : fields)
        if (!field)
            return std::nullopt;
    return HVRainbowGlassPalette { *fields[0], *fields[1], *fields[2], *fields[3], *fields[4], *fields[5], *fields[6] };
}

// Eight finishes in two appearances make sixteen keys that must be present.
bool holdsEveryFinish(const HVRainbowGlassPalette::Table& table)
{
    for (const auto finish : HVRainbowGlassFinishCases::allCases())
        if (!table.contains(HVRainbowGlassPalette::key(finish, false)) || !table.contains(HVRainbowGlassPalette::key(finish, true)))
            return false;
    return true;
}

HVRainbowGlassPalette::Table builtInTable()
{
    HVRainbowGlassPalette::Table table;
    for (const auto finish : HVRainbowGlassFinishCases::allCases()) {
        table.emplace(HVRainbowGlassPalette::key(finish, false), HVRainbowGlassPalette::builtIn());
        table.emplace(HVRainbowGlassPalette::key(finish, true), HVRainbowGlassPalette::builtIn());
    }
    return table;
}

// A file that is there but cannot be used is worth one line: without it a
// broken palette would silently turn every finish violet.
HVRainbowGlassPalette::Table loadTable()
{
    // Having no path is not reported; only a file that was located but could not be read or parsed
    // reaches the log line below.
    const auto path = HVBrandingResources::rainbowPaletteURL();
    if (!path)
        return builtInTable();
    const auto data = platform::readFileBounded(*path, maximumPaletteFileSize);
    if (data) {
        const std::string_view text(reinterpret_cast<const char*>(data->data()), data->size());
        if (auto table = HVRainbowGlassPalette::parseTable(text))
            return std::move(*table);
    }
    brandingLogger("RainbowPalette").log(platform::LogLevel::Error,
        "The glass palette file %{public}s cannot be used; every finish shows the built-in palette",
        { platform::LogArgument::publicText(*path) });
    return builtInTable();
}

struct TableHolder {
    std::mutex mutex;
    std::shared_ptr<const HVRainbowGlassPalette::Table> table;
};

TableHolder& tableHolder()
{
    // Built on the first call, which the language makes safe when several threads arrive at once.
    static TableHolder holder;
    return holder;
}

std::shared_ptr<const HVRainbowGlassPalette::Table> table()
{
    auto& holder = tableHolder();
    std::lock_guard lock(holder.mutex);
    // Loading happens with the lock held, so threads that come during the first load wait and
    // share its result. loadTable() must therefore not look up colours itself: the mutex is not
    // recursive and the call would deadlock.
    if (!holder.table)
        holder.table = std::make_shared<const HVRainbowGlassPalette::Table>(loadTable());
    return holder.table;
}

} // namespace

HVRainbowGlassPalette HVRainbowGlassPalette::builtIn()
{
    return { "e5baff", "84619c", "f3d7ffad", "df88ffb0", "b67bffb8", "ba66ee88", "d989ffd6" };
}

std::string HVRainbowGlassPalette::key(HVRainbowGlassFinish finish, bool dark)
{
    return rawValue(finish) + (dark ? "-dark" : "-light");
}

std::optional<HVRainbowGlassPalette::Table> HVRainbowGlassPalette::parseTable(std::string_view json)
{
    // The last argument turns exceptions off; malformed text comes back as a discarded value
    // instead.
    const auto document = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
    if (document.is_discarded() || !document.is_object())
        return std::nullopt;
    Table table;
    for (const auto& [name, value] : document.items()) {
        auto palette = paletteFromJSON(value);
        // One bad entry rejects the whole file, even when its name is not among the sixteen keys.
        if (!palette)
            return std::nullopt;
        table.insert_or_assign(name, std::move(*palette));
    }
    if (!holdsEveryFinish(table))
        return std::nullopt;
    return table;
}

HVRainbowGlassPalette HVRainbowGlassPalette::colors(HVRainbowGlassFinish finish, bool dark)
{
    // Holding the shared pointer keeps the table alive if resetTable() runs during the search.
    const auto current = table();
    const auto found = current->find(key(finish, dark));
    // Both ways of loading fill all sixteen keys, so the built-in palette is reached here only by
    // a key outside them.
    return found != current->end() ? found->second : builtIn();
}

void HVRainbowGlassPalette::resetTable()
{
    auto& holder = tableHolder();
    std::lock_guard lock(holder.mutex);
    holder.table.reset();
}

} // namespace hv
