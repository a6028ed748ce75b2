/*
 * Gives typed access to the one alternative a value holds, and prints and compares values. The
 * typed readers do not convert; only numberAsDouble() crosses kinds. The switches rely on type(),
 * which is the variant's index cast to the enum, so the enum's order must stay that of the
 * variant's alternatives.
 */
#include "Platform/Foundation/Value.h"

#include <sstream>

namespace platform {

std::optional<bool> Value::boolean() const
{
    // get_if gives null unless exactly this alternative is held, so the integer 1 is not read as a
    // Boolean; the other typed readers work the same way.
    if (auto* b = std::get_if<bool>(&m_storage))
        return *b;
    return std::nullopt;
}

std::optional<std::int64_t> Value::integer() const
{
    if (auto* i = std::get_if<std::int64_t>(&m_storage))
        return *i;
    return std::nullopt;
}

std::optional<std::uint64_t> Value::unsignedInteger() const
{
    if (auto* u = std::get_if<std::uint64_t>(&m_storage))
        return *u;
    return std::nullopt;
}

std::optional<double> Value::real() const
{
    if (auto* d = std::get_if<double>(&m_storage))
        return *d;
    return std::nullopt;
}

// These pointers lead into the value itself and last only until it is assigned to or destroyed.
const std::string* Value::text() const { return std::get_if<std::string>(&m_storage); }
const Value::Data* Value::data() const { return std::get_if<Data>(&m_storage); }
const Value::Array* Value::array() const { return std::get_if<Array>(&m_storage); }
const Value::Dictionary* Value::dictionary() const { return std::get_if<Dictionary>(&m_storage); }
// The non-const forms let a container be edited in place, without copying it out and back.
Value::Array* Value::array() { return std::get_if<Array>(&m_storage); }
Value::Dictionary* Value::dictionary() { return std::get_if<Dictionary>(&m_storage); }

// The result shares ownership. Null can mean another type or a held null reference; isObject()
// tells them apart.
ObjectRef Value::object() const
{
    if (auto* o = std::get_if<ObjectRef>(&m_storage))
        return *o;
    return nullptr;
}

std::optional<double> Value::numberAsDouble() const
{
    switch (type()) {
    case Type::Boolean: return *boolean() ? 1.0 : 0.0;
    // Large integers may be rounded, here and in the unsigned case: 2^53 + 1 has no double of its
    // own.
    case Type::Integer: return static_cast<double>(*integer());
    case Type::Unsigned: return static_cast<double>(*unsignedInteger());
    case Type::Real: return *real();
    default: return std::nullopt;
    }
}

const Value* Value::find(std::string_view key) const
{
    auto* dict = dictionary();
    if (!dict)
        return nullptr;
    // The map's std::less<> compares the view directly, so no temporary string is built. The
    // pointer found leads into this dictionary.
    auto it = dict->find(key);
    return it == dict->end() ? nullptr : &it->second;
}

// Appends to one shared stream and calls itself for nested values. Text is quoted but not escaped
// and keys are bare, so the output is not meant to be parsed back.
static void describe(std::ostringstream& out, const Value& value)
{
    switch (value.type()) {
    case Value::Type::Null: out << "null"; break;
    case Value::Type::Boolean: out << (*value.boolean() ? "true" : "false"); break;
    case Value::Type::Integer: out << *value.integer(); break;
    // The suffix shows the kind, since 5 and 5u are unequal values.
    case Value::Type::Unsigned: out << *value.unsignedInteger() << "u"; break;
    // The stream's default format keeps six significant digits, so 1.0 prints as "1", just like an
    // integer.
    case Value::Type::Real: out << *value.real(); break;
    case Value::Type::Text: out << '"' << *value.text() << '"'; break;
    case Value::Type::Data: out << "<" << value.data()->size() << " bytes>"; break;
    case Value::Type::Array: {
        out << "[";
        bool first = true;
        for (auto& element : *value.array()) {
            if (!first)
                out << ", ";
            first = false;
            describe(out, element);
        }
        out << "]";
        break;
    }
    case Value::Type::Dictionary: {
        out << "{";
        bool first = true;
        // The map iterates in key order, so equal dictionaries list their members alike: {a: 1, b:
        // 2u}.
        for (auto& [key, element] : *value.dictionary()) {
            if (!first)
                out << ", ";
            first = false;
            out << key << ": ";
            describe(out, element);
        }
        out << "}";
        break;
    }
    case Value::Type::Object: out << "<object " << value.object().get() << ">"; break;
    }
}

std::string Value::debugDescription() const
{
    std::ostringstream out;
    describe(out, *this);
    return out.str();
}

// The variant compares the kind first, so 1, 1u and 1.0 all differ. Objects are equal only if they
// are the same instance, and a NaN is not equal even to itself.
bool operator==(const Value& a, const Value& b) { return a.m_storage == b.m_storage; }

} // namespace platform
