/*
 * Builds a JSON tree from a Value by recursion and prints it as text; data, objects and values
 * nested too deep have no JSON form here and become short descriptions in angle brackets.
 */
#include "Host/ValueJSON.h"

#include "Platform/Foundation/Object.h"

#include <nlohmann/json.hpp>

namespace host {

namespace {

using Json = nlohmann::json;
using Type = platform::Value::Type;

Json toJSON(const platform::Value& value, int depth)
{
    // The outermost value has depth 0, so one at maximumDepth is still converted and its elements
    // become the placeholder, which bounds the recursion.
    if (depth > maximumDepth)
        return "<nested too deep>";
    switch (value.type()) {
    case Type::Null:
        return nullptr;
    case Type::Boolean:
        return *value.boolean();
    case Type::Integer:
        return *value.integer();
    case Type::Unsigned:
        return *value.unsignedInteger();
    case Type::Real:
        return *value.real(); // the printer writes null for what JSON cannot hold
    case Type::Text:
        return *value.text();
    case Type::Data:
        return "<" + std::to_string(value.data()->size()) + " bytes of data>";
    case Type::Array: {
        Json array = Json::array();
        for (const auto& element : *value.array())
            array.push_back(toJSON(element, depth + 1));
        return array;
    }
    case Type::Dictionary: {
        Json object = Json::object();
        for (const auto& [key, element] : *value.dictionary())
            object[key] = toJSON(element, depth + 1);
        return object;
    }
    case Type::Object: {
        auto object = value.object();
        return "<object " + (object ? object->runtimeClassName() : std::string("nil")) + ">";
    }
    }
    return nullptr;
}

} // namespace

std::string valueJSON(const platform::Value& value, int indent)
{
    // Invalid UTF-8 is printed as the replacement character; the library's default handler would
    // throw instead. Valid non-ASCII text is not escaped.
    return toJSON(value, 0).dump(indent, ' ', false, Json::error_handler_t::replace);
}

} // namespace host
