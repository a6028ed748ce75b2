#include "Platform/ScreenSaver/ScreenSaverDefaults.h"

#include "Platform/Foundation/InMemoryDefaultsStore.h"
#include "Platform/Foundation/JSONFileDefaultsStore.h"
#include "Platform/Foundation/NotificationCenter.h"

#include <cstdlib>

namespace platform {

namespace {

// Longest part of a module name kept in its file name; with the hash and
// the extension the name stays far below the 255 bytes a file system allows.
constexpr std::size_t maximumKeptLength = 96;

bool isKept(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
}

// FNV-1a: stable across builds and runs, unlike std::hash.
std::uint64_t stableHash(std::string_view text)
{
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001B3ull;
    }
    return hash;
}

std::string hex16(std::uint64_t value)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string text(16, '0');
    for (int i = 15; i >= 0; --i, value >>= 4)
        text[static_cast<std::size_t>(i)] = digits[value & 0xF];
    return text;
}

std::optional<std::filesystem::path> absolutePathFromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    if (!value || *value != '/')
        return std::nullopt;
    return std::filesystem::path(value);
}

} // namespace

ScreenSaverDefaults::ScreenSaverDefaults(std::string moduleName, std::shared_ptr<DefaultsStore> store)
    : UserDefaults(std::move(store))
    , m_moduleName(std::move(moduleName))
{
}

ErrorOrSuccess ScreenSaverDefaults::synchronize()
{
    auto synchronized = UserDefaults::synchronize();
    Value::Dictionary outcome { { "module", Value(m_moduleName) }, { "saved", Value(synchronized.hasValue()) } };
    if (!synchronized) {
        const Error& error = synchronized.error();
        outcome.insert({ { "domain", Value(error.domain) }, { "code", Value(error.code) }, { "description", Value(error.description) } });
    }
    NotificationCenter::defaultCenter().post(didSynchronizeNotification, this, std::move(outcome));
    return synchronized;
}

std::string ScreenSaverDefaults::fileNameForModuleName(std::string_view name)
{
    std::string safe;
    bool changed = false;
    bool leading = true;
    for (char c : name.substr(0, maximumKeptLength)) {
        // Leading dots would hide the file or make "." and "..".
        leading = leading && c == '.';
        bool keep = isKept(c) && !leading;
        safe += keep ? c : '_';
        changed = changed || !keep;
    }
    if (name.size() > maximumKeptLength || safe.empty())
        changed = true;
    // "~" never survives the filter, so a changed name cannot meet a kept one.
    if (changed)
        safe += "~" + hex16(stableHash(name));
    return safe + ".json";
}

std::optional<std::filesystem::path> ScreenSaverDefaults::modulesDirectory()
{
    auto config = absolutePathFromEnvironment("XDG_CONFIG_HOME");
    if (!config) {
        auto home = absolutePathFromEnvironment("HOME");
        if (!home)
            return std::nullopt;
        config = *home / ".config";
    }
    return *config / "halvorn-screensavers" / "ScreenSaver";
}

std::shared_ptr<ScreenSaverDefaults> ScreenSaverDefaults::defaultsForModuleWithName(std::string_view name)
{
    auto directory = modulesDirectory();
    // Without a folder the store has no path: it reads nothing and every save fails.
    std::filesystem::path file = directory ? *directory / fileNameForModuleName(name) : std::filesystem::path();
    return std::make_shared<ScreenSaverDefaults>(std::string(name), std::make_shared<JSONFileDefaultsStore>(std::move(file)));
}

std::shared_ptr<ScreenSaverDefaults> ScreenSaverDefaults::makeInMemory(std::string moduleName, Value::Dictionary initial)
{
    return std::make_shared<ScreenSaverDefaults>(std::move(moduleName), std::make_shared<InMemoryDefaultsStore>(std::move(initial)));
}

} // namespace platform
