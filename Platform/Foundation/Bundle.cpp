/*
 * Finds a bundle on disk and answers questions about its executable, its information dictionary
 * and its localized resources. Opening settles the folder layout and reads the dictionary once;
 * later calls work from those stored paths but look at the file system afresh. Localized text
 * passes through several methods: the user's languages and the development language give a search
 * order, the order leads to a strings file, and the file is searched for the key, with a fallback
 * at the end.
 */
#include "Platform/Foundation/Bundle.h"

#include "Platform/Foundation/FormatTemplate.h"
#include "Platform/Foundation/Locale.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/Foundation/StringsTable.h"

#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <set>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view localizationFolderExtension = ".lproj";
constexpr std::string_view baseLocalization = "Base";
constexpr std::array bundleExtensions { ".bundle", ".framework", ".saver", ".app", ".plugin" };

// This and the two helpers below use the non-throwing calls, so a path that cannot be examined
// counts as not being there.
bool isDirectory(const fs::path& path)
{
    std::error_code error;
    return fs::is_directory(path, error);
}

bool isRegularFile(const fs::path& path)
{
    std::error_code error;
    return fs::is_regular_file(path, error);
}

bool pathExists(const fs::path& path)
{
    std::error_code error;
    return fs::exists(path, error);
}

// Absolute, without `.`/`..` components or a trailing separator.
fs::path standardized(const std::string& path)
{
    std::error_code error;
    fs::path absolute = fs::absolute(path, error);
    // When the path cannot be made absolute, it is used as given.
    if (error)
        absolute = path;
    absolute = absolute.lexically_normal();
    // Normalizing keeps a trailing separator, which leaves an empty last component: /a/b/ is cut
    // to /a/b. The root folder has no name to restore and stays as it is.
    if (!absolute.has_filename() && absolute.has_parent_path() && absolute != absolute.root_path())
        absolute = absolute.parent_path();
    return absolute;
}

// Gives an empty dictionary when the file is missing, unreadable or holds something else, so
// lookups need no check for a missing dictionary.
Value readInfoDictionary(const fs::path& path)
{
    if (!isRegularFile(path))
        return Value(Value::Dictionary {});
    auto info = PropertyList::readFile(path.string());
    if (!info || !info->isDictionary())
        return Value(Value::Dictionary {});
    return std::move(*info);
}

// An empty text counts as missing, which lets callers fall back in both cases.
std::optional<std::string> nonEmptyText(const Value* value)
{
    if (!value || !value->text() || value->text()->empty())
        return std::nullopt;
    return *value->text();
}

// A single path component from a property list: no separators, no `.`/`..`.
bool isPlainFileName(std::string_view name)
{
    // A NUL is refused because the system would cut the path short there.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos
        && name.find('\0') == std::string_view::npos;
}

std::string resourceFileName(std::string_view name, std::string_view extension)
{
    std::string fileName(name);
    if (!extension.empty()) {
        // The extension may come with or without its dot: icon with png or .png gives icon.png
        // either way.
        if (extension.front() != '.')
            fileName.push_back('.');
        fileName.append(extension);
    }
    return fileName;
}

// Folder iteration has no defined order, so sorting keeps results the same from run to run. An
// error ends the loop and leaves the names read so far; a missing folder gives none.
std::vector<std::string> sortedEntries(const fs::path& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
        names.push_back(entry->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool hasExtension(std::string_view name, std::string_view extension)
{
    if (extension.empty())
        return true;
    const std::string suffix = extension.front() == '.' ? std::string(extension) : "." + std::string(extension);
    // The name must be longer than the suffix, so a folder called just .lproj does not count as a
    // localization with an empty name.
    return name.size() > suffix.size() && name.substr(name.size() - suffix.size()) == suffix;
}

} // namespace

Bundle::Bundle(Layout layout)
    : m_bundlePath(std::move(layout.bundlePath))
    , m_contentsPath(std::move(layout.contentsPath))
    , m_resourcePath(std::move(layout.resourcePath))
    , m_executableFolder(std::move(layout.executableFolder))
    , m_infoDictionary(std::move(layout.infoDictionary))
{
}

// Recognizes three layouts and tries them in order: a Contents folder, an Info.plist inside
// Resources as in a framework, and a plain folder that is its own resource folder. A missing
// information dictionary does not make opening fail; only a path that is no folder does.
std::shared_ptr<Bundle> Bundle::open(const std::string& path)
{
    if (path.empty() || !isDirectory(path))
        return nullptr;
    const fs::path root = standardized(path);
    Layout layout;
    layout.bundlePath = root.string();
    // Contents decides the layout by itself, even when it holds no Info.plist.
    if (isDirectory(root / "Contents")) {
        const fs::path contents = root / "Contents";
        layout.contentsPath = contents.string();
        layout.resourcePath = (contents / "Resources").string();
        layout.executableFolder = (contents / "MacOS").string();
        layout.infoDictionary = readInfoDictionary(contents / "Info.plist");
    } else if (isRegularFile(root / "Resources" / "Info.plist")) {
        layout.contentsPath = root.string();
        layout.resourcePath = (root / "Resources").string();
        layout.executableFolder = root.string();
        layout.infoDictionary = readInfoDictionary(root / "Resources" / "Info.plist");
    } else {
        // A flat folder; an Info.plist beside the resources still counts.
        layout.contentsPath = root.string();
        layout.resourcePath = root.string();
        layout.executableFolder = root.string();
        layout.infoDictionary = readInfoDictionary(root / "Info.plist");
    }
    return std::shared_ptr<Bundle>(new Bundle(std::move(layout)));
}

// Walks up from the image and opens the nearest folder with a bundle extension. For
// /x/A.app/Contents/PlugIns/B.plugin/Contents/MacOS/B that is B.plugin, not A.app. If that one
// cannot be opened the walk does not go on to an outer bundle.
std::shared_ptr<Bundle> Bundle::bundleForImagePath(const std::string& imagePath)
{
    if (imagePath.empty())
        return nullptr;
    for (fs::path candidate = standardized(imagePath); candidate.has_filename(); candidate = candidate.parent_path()) {
        const std::string extension = candidate.extension().string();
        if (std::find(bundleExtensions.begin(), bundleExtensions.end(), extension) != bundleExtensions.end()
            && candidate.stem() != "")
            return open(candidate.string());
        if (candidate == candidate.root_path())
            break;
    }
    return nullptr;
}

// Asks the dynamic loader which loaded image contains the address, then looks for the bundle
// around that image's file.
std::shared_ptr<Bundle> Bundle::bundleContainingAddress(const void* address)
{
    if (!address)
        return nullptr;
    Dl_info info {};
    if (dladdr(address, &info) == 0 || !info.dli_fname || !*info.dli_fname)
        return nullptr;
    std::string imagePath = info.dli_fname;
    // The main program may be reported by its bare invocation name.
    if (imagePath.find('/') == std::string::npos) {
        std::error_code error;
        // The link leads to the running program's file, whatever name it was started under.
        const fs::path program = fs::read_symlink("/proc/self/exe", error);
        if (error)
            return nullptr;
        imagePath = program.string();
    }
    return bundleForImagePath(imagePath);
}

std::optional<std::string> Bundle::executablePath() const
{
    std::optional<std::string> name = nonEmptyText(m_infoDictionary.find("CFBundleExecutable"));
    // A framework that names no executable uses its folder name, so Foo.framework is expected to
    // hold Foo.
    if (!name && fs::path(m_bundlePath).extension() == ".framework")
        name = fs::path(m_bundlePath).stem().string();
    // The name comes from a property list and is joined to a path, so one with separators or dots
    // that lead to another folder is refused.
    if (!name || !isPlainFileName(*name))
        return std::nullopt;
    const fs::path path = fs::path(m_executableFolder) / *name;
    if (!isRegularFile(path))
        return std::nullopt;
    return path.string();
}

std::string Bundle::privateFrameworksPath() const
{
    return (fs::path(m_contentsPath) / "Frameworks").string();
}

std::string Bundle::builtInPlugInsPath() const
{
    return (fs::path(m_contentsPath) / "PlugIns").string();
}

std::optional<std::string> Bundle::bundleIdentifier() const
{
    return nonEmptyText(m_infoDictionary.find("CFBundleIdentifier"));
}

std::optional<Value> Bundle::objectForInfoDictionaryKey(std::string_view key) const
{
    // A localized InfoPlist.strings entry takes precedence over the dictionary. The search for
    // that file reads the development region straight from the dictionary, so it does not come
    // back to this method. A missing table or key falls through to the plain value.
    if (const auto tablePath = pathForResource("InfoPlist", "strings")) {
        if (auto table = StringsTable::readFile(*tablePath)) {
            if (auto localized = table->lookup(key))
                return Value(std::move(*localized));
        }
    }
    if (const Value* value = m_infoDictionary.find(key))
        return *value;
    return std::nullopt;
}

std::optional<std::string> Bundle::principalClassName() const
{
    return nonEmptyText(m_infoDictionary.find("NSPrincipalClass"));
}

// Lists the languages by their folders, so fr.lproj gives fr, in sorted order. Base is left out
// because it names no language that could match a user's preference.
std::vector<std::string> Bundle::localizations() const
{
    std::vector<std::string> names;
    for (const auto& entry : sortedEntries(m_resourcePath)) {
        if (!hasExtension(entry, localizationFolderExtension) || !isDirectory(fs::path(m_resourcePath) / entry))
            continue;
        std::string name = entry.substr(0, entry.size() - localizationFolderExtension.size());
        if (name != baseLocalization)
            names.push_back(std::move(name));
    }
    return names;
}

std::string Bundle::developmentLocalization() const
{
    return nonEmptyText(m_infoDictionary.find("CFBundleDevelopmentRegion")).value_or("en");
}

std::vector<std::string> Bundle::preferredLocalizations() const
{
    const auto available = localizations();
    // With no localization folders the development language stands alone, so callers still get a
    // name.
    if (available.empty())
        return { developmentLocalization() };
    // The development localization answers when none of the user's languages does.
    auto preferences = Locale::preferredLanguages();
    // It goes last so that the user's own languages are matched first.
    preferences.push_back(developmentLocalization());
    return Locale::preferredLocalizations(available, preferences);
}

std::string Bundle::localizedFormat(std::string_view key, std::string_view english, std::string_view table,
    std::span<const std::string> arguments) const
{
    // The English text serves twice: as the pattern the translation is rendered against, and as
    // the fallback when no translation is found.
    return renderTranslatedFormat(english, localizedString(key, english, table), arguments);
}

std::vector<std::string> Bundle::localizationSearchOrder() const
{
    // Taking the front relies on preferredLocalizations() returning at least one name.
    std::vector<std::string> order { preferredLocalizations().front() };
    const std::string development = developmentLocalization();
    // The development language is the second and last place to look, left out when it is already
    // first so that no folder is searched twice.
    if (development != order.front())
        order.push_back(development);
    return order;
}

std::string Bundle::lprojFolder(std::string_view localization, std::string_view subdirectory) const
{
    // An empty subdirectory only adds a trailing separator, which joining a file name later
    // absorbs.
    return (fs::path(m_resourcePath) / (std::string(localization) + std::string(localizationFolderExtension)) / subdirectory).string();
}

std::optional<std::string> Bundle::findInFolder(const std::string& folder, std::string_view fileName) const
{
    // Folders count as found too, since only existence is tested; a resource may itself be a
    // folder.
    const fs::path path = fs::path(folder) / fileName;
    if (!pathExists(path))
        return std::nullopt;
    return path.lexically_normal().string();
}

// With a localization given, only that language's folder is searched, and a miss there is final.
// Otherwise the unlocalized folder comes first and wins over the language folders, which follow in
// search order.
std::optional<std::string> Bundle::pathForResource(std::string_view name, std::string_view extension,
                                                   std::string_view subdirectory,
                                                   const std::optional<std::string>& localization) const
{
    if (name.empty())
        return std::nullopt;
    const std::string fileName = resourceFileName(name, extension);
    if (localization)
        return findInFolder(lprojFolder(*localization, subdirectory), fileName);
    if (auto found = findInFolder((fs::path(m_resourcePath) / subdirectory).string(), fileName))
        return found;
    for (const auto& candidate : localizationSearchOrder()) {
        if (auto found = findInFolder(lprojFolder(candidate, subdirectory), fileName))
            return found;
    }
    return std::nullopt;
}

// Lists the unlocalized resources and then those of the most preferred language. The development
// language is not consulted unless it is the preferred one.
std::vector<std::string> Bundle::pathsForResources(std::string_view extension, std::string_view subdirectory) const
{
    std::vector<std::string> paths;
    std::set<std::string> seen;
    const auto collect = [&](const fs::path& folder) {
        for (const auto& entry : sortedEntries(folder)) {
            // Names are remembered across both folders: if a.png lies in the resource folder and
            // in fr.lproj, only the first is listed. An empty extension matches any name.
            if (hasExtension(entry, extension) && seen.insert(entry).second)
                paths.push_back((folder / entry).string());
        }
    };
    collect(fs::path(m_resourcePath) / subdirectory);
    collect(lprojFolder(preferredLocalizations().front(), subdirectory));
    return paths;
}

// A missing table, an unreadable one or a missing key gives the default text, or the key itself
// when the default is empty. The table is found and parsed again on each call, so callers with
// many lookups pay for that each time.
std::string Bundle::localizedString(std::string_view key, std::string_view defaultValue, std::string_view table) const
{
    const std::string fallback(defaultValue.empty() ? key : defaultValue);
    const auto tablePath = pathForResource(table.empty() ? std::string_view("Localizable") : table, "strings");
    if (!tablePath)
        return fallback;
    auto parsed = StringsTable::readFile(*tablePath);
    if (!parsed)
        return fallback;
    return parsed->lookup(key).value_or(fallback);
}

} // namespace platform
