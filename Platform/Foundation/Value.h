#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace platform {

class Object;
using ObjectRef = std::shared_ptr<Object>;

// A dynamically typed value as it crosses bundle boundaries and lives in
// property lists and defaults. Booleans are not numbers, and signed, unsigned
// and floating numbers stay apart, so that requests can be validated strictly.
class Value {
public:
    enum class Type { Null, Boolean, Integer, Unsigned, Real, Text, Data, Array, Dictionary, Object };

    using Data = std::vector<std::uint8_t>;
    using Array = std::vector<Value>;
    using Dictionary = std::map<std::string, Value, std::less<>>;

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : m_storage(b) {}
    Value(int i) : m_storage(static_cast<std::int64_t>(i)) {}
    Value(long i) : m_storage(static_cast<std::int64_t>(i)) {}
    Value(long long i) : m_storage(static_cast<std::int64_t>(i)) {}
    Value(unsigned u) : m_storage(static_cast<std::uint64_t>(u)) {}
    Value(unsigned long u) : m_storage(static_cast<std::uint64_t>(u)) {}
    Value(unsigned long long u) : m_storage(static_cast<std::uint64_t>(u)) {}
    Value(double d) : m_storage(d) {}
    Value(const char* s) : m_storage(std::string(s)) {}
    Value(std::string s) : m_storage(std::move(s)) {}
    Value(std::string_view s) : m_storage(std::string(s)) {}
    Value(Data d) : m_storage(std::move(d)) {}
    Value(Array a) : m_storage(std::move(a)) {}
    Value(Dictionary d) : m_storage(std::move(d)) {}
    Value(ObjectRef o) : m_storage(std::move(o)) {}

    Type type() const { return static_cast<Type>(m_storage.index()); }
    bool isNull() const { return type() == Type::Null; }
    bool isBoolean() const { return type() == Type::Boolean; }
    bool isInteger() const { return type() == Type::Integer; }
    bool isUnsigned() const { return type() == Type::Unsigned; }
    bool isReal() const { return type() == Type::Real; }
    // Any of the three number kinds; Booleans are not numbers.
    bool isNumber() const { return isInteger() || isUnsigned() || isReal(); }
    bool isText() const { return type() == Type::Text; }
    bool isData() const { return type() == Type::Data; }
    bool isArray() const { return type() == Type::Array; }
    bool isDictionary() const { return type() == Type::Dictionary; }
    bool isObject() const { return type() == Type::Object; }

    // Typed access; empty when the value is of another type.
    std::optional<bool> boolean() const;
    std::optional<std::int64_t> integer() const;
    std::optional<std::uint64_t> unsignedInteger() const;
    std::optional<double> real() const;
    const std::string* text() const;
    const Data* data() const;
    const Array* array() const;
    const Dictionary* dictionary() const;
    Array* array();
    Dictionary* dictionary();
    ObjectRef object() const;

    // Any number (or Boolean) as a double, the way a platform number object
    // answers doubleValue; empty for anything else.
    std::optional<double> numberAsDouble() const;

    // Dictionary member look-up; nullptr when this is not a dictionary or the key is absent.
    const Value* find(std::string_view key) const;

    // Readable form for logs and test failures.
    std::string debugDescription() const;

    friend bool operator==(const Value& a, const Value& b);

private:
    std::variant<std::monostate, bool, std::int64_t, std::uint64_t, double, std::string, Data, Array, Dictionary, ObjectRef>
        m_storage;
};

} // namespace platform
