#include "Platform/Foundation/PropertyList.h"

#include "Platform/Foundation/BinaryPropertyList.h"
#include "Platform/Foundation/BoundedFileRead.h"
#include "Platform/Foundation/StringsTable.h"

#include <plist/plist.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

namespace platform {

namespace {

Error corrupt(const std::string& reason)
{
    return Error { cocoaErrorDomain, PropertyList::readCorruptErrorCode,
                   "The data couldn't be read because it isn't in the correct format (" + reason + ")." };
}

struct PlistDeleter {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using PlistHolder = std::unique_ptr<void, PlistDeleter>;

// libplist's XML reader nests and allocates without bound (a deep enough
// document overflows the stack), and it resolves each character reference of
// a text by moving the rest of that text, which takes time in proportion to
// references times length (a million references in one string: minutes).
// So the raw text is checked first: nesting, the number of elements, and that
// cost for the text between each pair of element tags. Comments, CDATA and
// declarations are skipped so their markup counts for nothing; the exact
// depth is checked again when the document is converted.
std::optional<std::string> xmlShapeProblem(std::string_view text)
{
    // Room for the plist element itself and the leaf elements of the deepest
    // container; two elements (key and value) per dictionary entry.
    constexpr std::size_t depthAllowed = PropertyList::maximumDepth + 2;
    constexpr std::size_t elementsAllowed = 2 * PropertyList::maximumValueCount + 1;
    // About a twentieth of a second of moving bytes.
    constexpr std::uint64_t referenceCostAllowed = std::uint64_t { 1 } << 32;
    std::size_t depth = 0;
    std::size_t elements = 0;
    std::uint64_t referenceCost = 0;
    std::size_t textFrom = 0; // where the text after the last element tag starts
    auto skipPast = [&](std::size_t from, std::string_view end) {
        const std::size_t found = text.find(end, from);
        return found == std::string_view::npos ? text.size() : found + end.size();
    };
    auto textEndsAt = [&](std::size_t at) {
        const std::string_view between = text.substr(textFrom, at - textFrom);
        const auto references = static_cast<std::uint64_t>(std::count(between.begin(), between.end(), '&'));
        referenceCost += references * between.size();
        return referenceCost <= referenceCostAllowed;
    };
    for (std::size_t at = text.find('<'); at < text.size(); at = text.find('<', at)) {
        const std::string_view rest = text.substr(at);
        if (rest.starts_with("<!--")) {
            at = skipPast(at + 4, "-->");
            continue;
        }
        if (rest.starts_with("<![CDATA[")) {
            at = skipPast(at + 9, "]]>");
            continue;
        }
        if (rest.starts_with("<?") || rest.starts_with("<!")) {
            at = skipPast(at + 2, ">");
            continue;
        }
        if (!textEndsAt(at))
            return std::string("too many character references");
        if (rest.starts_with("</")) {
            depth -= depth > 0 ? 1 : 0;
            at = skipPast(at + 2, ">");
        } else {
            const std::size_t end = skipPast(at + 1, ">");
            const bool selfClosing = end >= 2 && end <= text.size() && text[end - 1] == '>' && text[end - 2] == '/';
            if (!selfClosing && ++depth > depthAllowed)
                return "nested deeper than " + std::to_string(PropertyList::maximumDepth) + " levels";
            if (++elements > elementsAllowed)
                return "more than " + std::to_string(PropertyList::maximumValueCount) + " values";
            at = end;
        }
        textFrom = at;
    }
    if (!textEndsAt(text.size()))
        return std::string("too many character references");
    return std::nullopt;
}

std::optional<Value> convert(plist_t node, std::size_t depth, std::string& failure);

std::optional<Value> convertArray(plist_t node, std::size_t depth, std::string& failure)
{
    Value::Array array;
    const std::uint32_t count = plist_array_get_size(node);
    array.reserve(count);
    for (std::uint32_t index = 0; index < count; ++index) {
        auto item = convert(plist_array_get_item(node, index), depth + 1, failure);
        if (!item)
            return std::nullopt;
        array.push_back(std::move(*item));
    }
    return Value(std::move(array));
}

std::optional<Value> convertDictionary(plist_t node, std::size_t depth, std::string& failure)
{
    Value::Dictionary dictionary;
    plist_dict_iter iterator = nullptr;
    plist_dict_new_iter(node, &iterator);
    if (!iterator) {
        failure = "unreadable dictionary";
        return std::nullopt;
    }
    std::optional<Value> result;
    for (;;) {
        char* key = nullptr;
        plist_t item = nullptr;
        plist_dict_next_item(node, iterator, &key, &item);
        if (!item) {
            std::free(key);
            result = Value(std::move(dictionary));
            break;
        }
        auto value = convert(item, depth + 1, failure);
        if (!value || !key) {
            if (!key)
                failure = "dictionary entry without a key";
            std::free(key);
            break;
        }
        dictionary.insert_or_assign(std::string(key), std::move(*value));
        std::free(key);
    }
    std::free(iterator);
    return result;
}

std::optional<Value> convert(plist_t node, std::size_t depth, std::string& failure)
{
    if (!node) {
        failure = "missing node";
        return std::nullopt;
    }
    if (depth > PropertyList::maximumDepth) {
        failure = "nested deeper than " + std::to_string(PropertyList::maximumDepth) + " levels";
        return std::nullopt;
    }
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        std::uint8_t flag = 0;
        plist_get_bool_val(node, &flag);
        return Value(flag != 0);
    }
    case PLIST_UINT: {
        // The library keeps every integer as 64 bits; negative numbers come
        // back as their two's-complement pattern, so they are read as signed.
        std::uint64_t bits = 0;
        plist_get_uint_val(node, &bits);
        return Value(static_cast<long long>(static_cast<std::int64_t>(bits)));
    }
    case PLIST_REAL: {
        double real = 0;
        plist_get_real_val(node, &real);
        return Value(real);
    }
    case PLIST_STRING:
    case PLIST_KEY: {
        std::uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        return Value(std::string(text ? text : "", text ? static_cast<std::size_t>(length) : 0));
    }
    case PLIST_DATA: {
        std::uint64_t length = 0;
        const char* bytes = plist_get_data_ptr(node, &length);
        const auto* begin = reinterpret_cast<const std::uint8_t*>(bytes);
        return Value(bytes ? Value::Data(begin, begin + length) : Value::Data {});
    }
    case PLIST_DATE: {
        std::int32_t seconds = 0;
        std::int32_t microseconds = 0;
        plist_get_date_val(node, &seconds, &microseconds);
        return Value(BinaryPropertyList::dateText(seconds));
    }
    case PLIST_UID: {
        std::uint64_t uid = 0;
        plist_get_uid_val(node, &uid);
        return Value(static_cast<unsigned long long>(uid));
    }
    case PLIST_ARRAY:
        return convertArray(node, depth, failure);
    case PLIST_DICT:
        return convertDictionary(node, depth, failure);
    default:
        failure = "unknown node type";
        return std::nullopt;
    }
}

} // namespace

ErrorOr<Value> PropertyList::parse(std::span<const std::uint8_t> bytes)
{
    if (bytes.empty())
        return corrupt("empty data");
    if (bytes.size() > maximumFileSize)
        return Error { cocoaErrorDomain, fileTooLargeErrorCode, "The property list is larger than " + std::to_string(maximumFileSize) + " bytes." };
    std::string failure;
    if (BinaryPropertyList::hasSignature(bytes)) {
        // Read by our own bounded reader: libplist's binary reader aborts
        // the process on some malformed input and recurses without bound.
        auto value = BinaryPropertyList::read(bytes, { maximumDepth, maximumValueCount, maximumTextBytes }, failure);
        if (!value)
            return corrupt(failure);
        return std::move(*value);
    }
    if (auto problem = xmlShapeProblem(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())))
        return corrupt(*problem);
    plist_t root = nullptr;
    plist_from_memory(reinterpret_cast<const char*>(bytes.data()), static_cast<std::uint32_t>(bytes.size()), &root);
    PlistHolder holder(root);
    if (!root)
        return corrupt("not an XML or binary property list");
    auto value = convert(root, 0, failure);
    if (!value)
        return corrupt(failure);
    return std::move(*value);
}

ErrorOr<Value> PropertyList::parse(std::string_view bytes)
{
    return parse(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

ErrorOr<Value> PropertyList::readFile(const std::string& path)
{
    auto bytes = readFileBounded(path, maximumFileSize);
    if (!bytes)
        return bytes.error();
    return parse(std::span<const std::uint8_t>(*bytes));
}

ErrorOr<Value> PropertyList::readFileAcceptingStrings(const std::string& path)
{
    auto bytes = readFileBounded(path, maximumFileSize);
    if (!bytes)
        return bytes.error();
    const std::span<const std::uint8_t> span(*bytes);
    auto value = parse(span);
    if (value)
        return value;
    auto table = StringsTable::parse(span);
    if (!table)
        return value.error();
    return table->dictionaryValue();
}

} // namespace platform
