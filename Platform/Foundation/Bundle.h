#pragma once

#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/Value.h"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A bundle: a directory in one of the platform's layouts.
//  - Contents layout (`.saver`, `.bundle`, `.app`, also frameworks):
//    X/Contents/Info.plist, X/Contents/MacOS/<CFBundleExecutable>,
//    X/Contents/Resources/ with <lang>.lproj/, X/Contents/Frameworks/, X/Contents/PlugIns/.
//  - Shallow framework layout: X.framework/Resources/Info.plist, X.framework/<executable>
//    (executable defaults to the bundle's name without extension).
//  - Flat folder (an `.lproj` directory, any plain folder): resources directly
//    inside, no information property list.
// The information property list is read once, when the bundle is opened;
// resources and strings tables are read on each request. Instances are
// immutable after opening. [any thread]
class Bundle : public Object {
public:
    // Null when `path` is not a directory. A directory without (or with an
    // unreadable) Info.plist still opens, with an empty information dictionary.
    static std::shared_ptr<Bundle> open(const std::string& path);

    // The bundle enclosing an image file: the nearest ancestor directory named
    // `*.bundle`, `*.framework`, `*.saver`, `*.app` or `*.plugin`. Null when none.
    static std::shared_ptr<Bundle> bundleForImagePath(const std::string& imagePath);

    // The bundle of the image (shared object or program) containing `address`:
    // the bundle of the calling image when given the address of a function of
    // that image. Null when the address is in no image or the image is in no bundle.
    static std::shared_ptr<Bundle> bundleContainingAddress(const void* address);

    std::string runtimeClassName() const override { return "NSBundle"; }

    const std::string& bundlePath() const { return m_bundlePath; }
    // The folder holding resources and `<lang>.lproj` folders (the bundle
    // itself for a flat folder).
    const std::string& resourcePath() const { return m_resourcePath; }
    // The executable named by CFBundleExecutable, when that file exists.
    std::optional<std::string> executablePath() const;
    // `Contents/Frameworks` and `Contents/PlugIns` (or `Frameworks`, `PlugIns`
    // beside the resources in a shallow layout); the paths, existing or not.
    std::string privateFrameworksPath() const;
    std::string builtInPlugInsPath() const;

    // CFBundleIdentifier when it is a non-empty text.
    std::optional<std::string> bundleIdentifier() const;
    // The information property list as read (an empty dictionary when absent).
    const Value& infoDictionary() const { return m_infoDictionary; }
    // The value of an information-property-list key, localized: a key present
    // in `InfoPlist.strings` of the bundle's best localization answers with
    // that text; otherwise the raw value of any type (a CFBundleVersion stored
    // as a number stays a number). Nothing when absent.
    std::optional<Value> objectForInfoDictionaryKey(std::string_view key) const;
    // NSPrincipalClass when it is a non-empty text.
    std::optional<std::string> principalClassName() const;

    // Names of the `<lang>.lproj` folders in the resource folder, `Base`
    // excluded, sorted by byte order of the name.
    std::vector<std::string> localizations() const;
    // CFBundleDevelopmentRegion when it is a non-empty text, else "en".
    std::string developmentLocalization() const;
    // localizations() ordered against the user's preferred languages; never
    // empty — the development localization when the bundle has none.
    std::vector<std::string> preferredLocalizations() const;

    // The path of `name.extension` (just `name` when the extension is empty),
    // looked up in Resources/<subdirectory>, then in the preferred
    // localization's lproj, then in the development localization's lproj.
    // With an explicit localization only `<localization>.lproj/<subdirectory>`
    // is searched. Directories count as resources (a `de.lproj` folder is the
    // resource "de" of extension "lproj"). Nothing when absent.
    std::optional<std::string> pathForResource(std::string_view name, std::string_view extension,
                                               std::string_view subdirectory = {},
                                               const std::optional<std::string>& localization = std::nullopt) const;

    // Paths of every resource with the extension (every entry when empty) in
    // Resources/<subdirectory> and then in the preferred localization's lproj,
    // sorted within each folder; a name found earlier hides a later one.
    std::vector<std::string> pathsForResources(std::string_view extension, std::string_view subdirectory = {}) const;

    // The text of `key` in the strings table `table` (an empty name means
    // "Localizable"), read from the first `<table>.strings` found in the order
    // of pathForResource. A missing table, key or unreadable table yields
    // `defaultValue`, or the key itself when `defaultValue` is empty.
    std::string localizedString(std::string_view key, std::string_view defaultValue, std::string_view table) const;
    // A translated format string with its arguments put in: the translation
    // of `key` when its placeholders are those of `english`, otherwise
    // `english` (see FormatTemplate).
    std::string localizedFormat(std::string_view key, std::string_view english, std::string_view table,
        std::span<const std::string> arguments) const;

    // For tests and diagnostics: which localization folders are searched, best first.
    std::vector<std::string> localizationSearchOrder() const;

private:
    struct Layout {
        std::string bundlePath;
        std::string contentsPath;   // where Frameworks/PlugIns live
        std::string resourcePath;
        std::string executableFolder;
        Value infoDictionary;
    };
    explicit Bundle(Layout layout);

    std::optional<std::string> findInFolder(const std::string& folder, std::string_view fileName) const;
    std::string lprojFolder(std::string_view localization, std::string_view subdirectory) const;

    std::string m_bundlePath;
    std::string m_contentsPath;
    std::string m_resourcePath;
    std::string m_executableFolder;
    Value m_infoDictionary;
};

} // namespace platform
