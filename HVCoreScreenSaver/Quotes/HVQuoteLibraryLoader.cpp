/*
 * Turns a bundled JSON resource into checked quotes in stages: load() finds and reads the file
 * under a size limit, decode() parses it into plain structs, and the validity helpers then test
 * those structs. The decoding helpers let exceptions escape, and decode() turns the JSON ones into
 * a Failure. Nothing partial is returned: one bad quote refuses the whole file.
 */
#include "HVCoreScreenSaver/Quotes/HVQuoteLibraryLoader.h"

#include "HVCoreScreenSaver/Quotes/HVQuoteText.h"
#include "HVCoreScreenSaver/Runtime/HVJSONDecoding.h"
#include "Platform/Foundation/BoundedFileRead.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/TextUtilities.h"

#include <set>

namespace hv {

namespace {

using namespace hv::json;

constexpr const char* unavailableReason = "quoteResourceUnavailable";
constexpr const char* invalidReason = "quoteResourceInvalid";
// The read error BoundedFileRead gives for a file over its limit.
constexpr std::int64_t fileTooLargeCode = 263;

HVQuote quote(const Json& object)
{
    return { text(object, "title"), text(object, "text") };
}

std::vector<HVQuote> quotes(const Json& list)
{
    // Kept for the saver's life: exactly as many as there are.
    const Json& elements = array(list);
    std::vector<HVQuote> decoded;
    decoded.reserve(elements.size());
    for (const Json& element : elements)
        decoded.push_back(quote(element));
    return decoded;
}

HVQuoteLibrary library(const Json& object)
{
    HVQuoteLibrary decoded;
    decoded.id = text(object, "id");
    decoded.title = text(object, "title");
    decoded.language = text(object, "language");
    decoded.revision = integer(object, "revision");
    decoded.source = text(object, "source");
    decoded.quotes = quotes(field(object, "quotes"));
    return decoded;
}

// The catalogue form as decoded, before its content rules are checked.
struct Catalogue {
    std::int64_t schema = 0;
    std::vector<HVQuoteLibrary> libraries;
};

Catalogue catalogue(const Json& object)
{
    Catalogue decoded;
    decoded.schema = integer(object, "schema");
    for (const Json& element : array(field(object, "libraries")))
        decoded.libraries.push_back(library(element));
    return decoded;
}

// With a limit of 512, a title of 300 two-byte letters has 600 bytes, so it is counted and passes;
// one of 500 bytes passes uncounted.
bool withinLength(const std::string& value, std::size_t maximum)
{
    // Counting graphemes costs a pass over the text: skip it when the bytes
    // alone are within the limit (a character is at least one byte).
    return value.size() <= maximum || platform::graphemeCount(value) <= maximum;
}

bool nonEmptyWithin(const std::string& value, std::size_t maximum)
{
    return !value.empty() && withinLength(value, maximum);
}

bool hasDuplicates(const std::vector<std::string>& identifiers)
{
    // The set drops repeats, so {a, b, a} gives 2 against 3 and counts as having duplicates.
    return std::set<std::string>(identifiers.begin(), identifiers.end()).size() != identifiers.size();
}

bool libraryIsValid(const HVQuoteLibrary& library)
{
    using Loader = HVQuoteLibraryLoader;
    return nonEmptyWithin(library.title, Loader::maximumLibraryTitleLength)
        && nonEmptyWithin(library.language, Loader::maximumLanguageLength)
        && library.revision >= 1
        && withinLength(library.source, Loader::maximumSourceLength)
        && Loader::valid(library.quotes);
}

bool catalogueIsValid(const Catalogue& decoded, const std::vector<std::string>& expectedLibraryIDs)
{
    // An empty expectation refuses every catalogue, so the default argument of load() and decode()
    // suits the plain form only.
    if (decoded.schema != HVQuoteLibraryLoader::catalogueSchema || expectedLibraryIDs.empty())
        return false;
    std::vector<std::string> identifiers;
    for (const HVQuoteLibrary& library : decoded.libraries)
        identifiers.push_back(library.id);
    // The comparison covers order and count as well as names: {b, a} is refused where {a, b} is
    // expected. HVQuoteRenderer picks a library by its index, so a reordered file would otherwise
    // show the wrong one. Once the lists are equal, testing the expected one for duplicates covers
    // both.
    if (identifiers != expectedLibraryIDs || hasDuplicates(expectedLibraryIDs))
        return false;
    std::size_t total = 0;
    for (const HVQuoteLibrary& library : decoded.libraries) {
        if (!libraryIsValid(library))
            return false;
        total += library.quotes.size();
    }
    // Each library has already passed the limit by itself; this applies it to the sum. Two
    // libraries of 600 quotes pass singly but are refused together.
    return total <= HVQuoteLibraryLoader::maximumQuoteCount;
}

HVQuoteLibraryLoader::Failure invalid(std::optional<platform::Error> error)
{
    return { invalidReason, std::move(error) };
}

HVQuoteLibraryLoader::Result decodePlain(std::span<const std::uint8_t> data)
{
    // A parse or decoding exception passes through here to decode(), so this function itself
    // reports only broken content rules.
    std::vector<HVQuote> decoded = quotes(parse(data));
    if (!HVQuoteLibraryLoader::valid(decoded))
        return invalid(HVQuoteLibraryLoader::invalidContentError());
    return HVQuoteLibraryLoader::Content { {}, std::move(decoded) };
}

HVQuoteLibraryLoader::Result decodeCatalogue(std::span<const std::uint8_t> data, const std::vector<std::string>& expectedLibraryIDs)
{
    Catalogue decoded = catalogue(parse(data));
    if (!catalogueIsValid(decoded, expectedLibraryIDs))
        return invalid(HVQuoteLibraryLoader::invalidContentError());
    return HVQuoteLibraryLoader::Content { std::move(decoded.libraries), {} };
}

} // namespace

platform::Error HVQuoteLibraryLoader::invalidContentError()
{
    return { "HVCoreScreenSaver.QuoteError", 0, "The operation couldn't be completed. (HVCoreScreenSaver.QuoteError error 0.)" };
}

// Serves both forms: decodePlain() applies it to the whole list, libraryIsValid() to the quotes of
// each library.
bool HVQuoteLibraryLoader::valid(const std::vector<HVQuote>& quotes)
{
    if (quotes.empty() || quotes.size() > maximumQuoteCount)
        return false;
    for (const HVQuote& quote : quotes) {
        if (HVQuoteText::isBlank(quote.text) || !withinLength(quote.text, maximumTextLength) || !withinLength(quote.title, maximumTitleLength))
            return false;
    }
    return true;
}

HVQuoteLibraryLoader::Result HVQuoteLibraryLoader::decode(std::span<const std::uint8_t> data, Form form, const std::vector<std::string>& expectedLibraryIDs)
{
    // Repeats the limit of load() because bytes can also be passed in directly, without the
    // bounded read.
    if (data.size() > maximumFileBytes)
        return invalid(invalidContentError());
    try {
        return form == Form::plain ? decodePlain(data) : decodeCatalogue(data, expectedLibraryIDs);
    } catch (const json::DecodingError& failure) {
        // A decoding error keeps its own details, while an exception from the JSON library is
        // replaced by the general corrupt-data error.
        return invalid(failure.error);
    } catch (const nlohmann::json::exception&) {
        return invalid(corruptError());
    }
}

HVQuoteLibraryLoader::Result HVQuoteLibraryLoader::load(const platform::Bundle& bundle, std::string_view resource, Form form, const std::vector<std::string>& expectedLibraryIDs)
{
    auto path = bundle.pathForResource(resource, "json");
    if (!path)
        return Failure { unavailableReason, std::nullopt };
    // The size is checked before anything is read, so an oversized file
    // costs no memory; it breaks the content rules like any other.
    auto data = platform::readFileBounded(*path, maximumFileBytes);
    if (!data) {
        // The reader's own error for an oversized file is swapped for the content error, so load()
        // and decode() report the same thing for the same cause. Other read errors are passed on
        // unchanged.
        if (data.error().domain == platform::cocoaErrorDomain && data.error().code == fileTooLargeCode)
            return invalid(invalidContentError());
        return invalid(data.error());
    }
    return decode(*data, form, expectedLibraryIDs);
}

} // namespace hv
