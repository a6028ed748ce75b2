/*
 * Turns an about folder, a requested language and a tab into one displayable document. The
 * descriptor is read first, because its saver and languages decide which files are tried and how
 * they are parsed. Candidate languages then go through reading and parsing in order, and the first
 * to pass both wins. A failure on the way only moves on to the next candidate, and the last resort
 * is an unavailable document.
 */
#include "AboutContent/Shared/AboutLoader.h"

#include "AboutContent/Shared/AboutMarkdown.h"
#include "AboutContent/Shared/AboutSettings.h"
#include "Platform/Foundation/BoundedFileRead.h"
#include "Platform/Foundation/Locale.h"
#include "Platform/Foundation/TextUtilities.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iterator>
#include <optional>

namespace hv {

namespace {

    constexpr const char* unavailableSaver = "unavailable";
    // The largest file read error: too large (NSFileReadTooLargeError).
    constexpr std::int64_t fileTooLargeCode = 263;
    constexpr std::int64_t fileNotUTF8Code = 261; // NSFileReadInapplicableStringEncodingError

    // The language code of a tag, when its first subtag is one.
    std::optional<std::string> languageCode(const std::string& tag)
    {
        const std::string code = platform::Locale(tag).languageCode();
        if (code.size() < 2 || code.size() > 8 || !std::all_of(code.begin(), code.end(), [](unsigned char c) { return std::isalpha(c); }))
            return std::nullopt;
        return code;
    }

    // Compares codes, not whole tags, so "de-AT" and "de" match. Two tags without a usable code
    // also match, as both give nothing.
    bool sameLanguage(const std::string& a, const std::string& b) { return languageCode(a) == languageCode(b); }

    AboutLoadedDocument unavailable(const std::string& language, std::string saver)
    {
        return AboutLoadedDocument { {}, language, false, true, std::move(saver) };
    }

} // namespace

bool AboutLoader::isPlainLanguageTag(std::string_view tag)
{
    return !tag.empty() && tag.size() <= 64
        && std::all_of(tag.begin(), tag.end(), [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '_'; });
}

std::string AboutLoader::language(const std::vector<std::string>& preferred, const std::vector<std::string>& supported)
{
    const auto chosen = platform::Locale::preferredLocalizations(supported, preferred);
    return chosen.empty() ? "en" : chosen.front();
}

platform::ErrorOr<std::string> AboutLoader::read(const std::string& path)
{
    auto data = platform::readFileBounded(path, AboutMarkdown::byteLimit);
    if (!data) {
        // Only the size error gets its own sentence; other read errors pass through unchanged.
        if (data.error().domain == platform::cocoaErrorDomain && data.error().code == fileTooLargeCode)
            return AboutFailure { sizeMessage }.error();
        return data.error();
    }
    std::string text(data->begin(), data->end());
    if (!platform::isValidUTF8(text))
        return platform::Error { platform::cocoaErrorDomain, fileNotUTF8Code, "The file is not UTF-8 text." };
    return text;
}

AboutLoadedDocument AboutLoader::load(const std::string& directory, const std::string& requested, AboutTab tab)
{
    // One read of About.json serves both the saver's name and its languages.
    const auto descriptor = AboutSettings::readDescriptor(directory);
    const auto saver = descriptor ? AboutSettings::saver(*descriptor) : std::nullopt;
    if (!saver)
        return unavailable(requested, unavailableSaver);

    // A descriptor's language that could not name a folder is never chosen.
    std::vector<std::string> supported;
    std::copy_if(descriptor->languages.begin(), descriptor->languages.end(), std::back_inserter(supported),
        [](const std::string& tag) { return isPlainLanguageTag(tag); });
    std::vector<std::string> candidates;
    // The order is the preference. The requested tag comes first even if the descriptor doesn't
    // list it. With "de-AT" requested and "de" as best match, the list is "de-AT", "de", "en"; for
    // "en" the duplicates collapse to one entry, so no file is tried twice.
    for (const std::string& candidate : { requested, language({ requested }, supported), std::string("en") }) {
        if (std::find(candidates.begin(), candidates.end(), candidate) == candidates.end())
            candidates.push_back(candidate);
    }

    for (const std::string& candidate : candidates) {
        // The requested tag has not passed the filter above, so it is checked here before it
        // becomes part of a path.
        if (!isPlainLanguageTag(candidate))
            continue;
        const auto path = std::filesystem::path(directory) / (candidate + ".lproj") / (rawValue(tab) + ".md");
        const auto text = read(path.string());
        if (!text)
            continue;
        auto blocks = AboutMarkdown::parse(*text, tab, *saver);
        if (!blocks)
            continue;
        // The language recorded is the one found, not the one requested. "de" for "de-AT" is no
        // fallback, while "en" for "de-AT" is.
        return AboutLoadedDocument { std::move(*blocks), candidate, !sameLanguage(candidate, requested), false, *saver };
    }
    // Here the saver is known, so its name is kept, unlike in the early return.
    return unavailable(requested, *saver);
}

} // namespace hv
