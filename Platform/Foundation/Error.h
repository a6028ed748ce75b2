#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>

namespace platform {

// An error as the platform reports it: a domain, a code and a readable text.
struct Error {
    std::string domain;
    std::int64_t code = 0;
    std::string description;

    friend bool operator==(const Error&, const Error&) = default;
};

// Either a value or the error that prevented it.
template<typename T>
class [[nodiscard]] ErrorOr {
public:
    ErrorOr(T value) : m_storage(std::move(value)) {}
    ErrorOr(Error error) : m_storage(std::move(error)) {}

    bool hasValue() const { return m_storage.index() == 0; }
    explicit operator bool() const { return hasValue(); }

    T& value() & { return std::get<0>(m_storage); }
    const T& value() const& { return std::get<0>(m_storage); }
    T&& value() && { return std::get<0>(std::move(m_storage)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    const Error& error() const { return std::get<1>(m_storage); }

private:
    std::variant<T, Error> m_storage;
};

// For operations that produce nothing but may fail.
struct Success {};
using ErrorOrSuccess = ErrorOr<Success>;

// Domains used by the platform layer.
inline constexpr const char* posixErrorDomain = "NSPOSIXErrorDomain";
inline constexpr const char* cocoaErrorDomain = "NSCocoaErrorDomain";

} // namespace platform
