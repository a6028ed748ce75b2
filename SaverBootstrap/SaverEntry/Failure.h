#pragma once

#include <string>
#include <utility>
#include <variant>

namespace hv::entry {

// Why an entry could not load its saver: a reason word (lowerCamel) and a
// detail for people. Failures are values; they are cached per saver identity
// and reported once, never thrown across an entry point.
struct Failure {
    std::string reason;
    std::string detail;

    friend bool operator==(const Failure&, const Failure&) = default;

    static Failure wrongThread() { return { "wrongThread", "Entry initialized off the main thread" }; }
    static Failure invalidManifest() { return { "invalidManifest", "Missing or invalid entry manifest" }; }
    static Failure unsupportedOS() { return { "unsupportedOS", "macOS 15.6 minimum" }; }
    static Failure missingDependency(const std::string& name) { return { "missingDependency", "Missing or unsupported binary: " + name }; }
    static Failure multipleResidentImages(const std::string& name) { return { "incompatibleRuntime", "Multiple resident images: " + name }; }
    static Failure pairNotAllowed() { return { "incompatibleRuntime", "Pair outside explicit qualified UUID allowlist" }; }
    static Failure runtimePairChanged() { return { "incompatibleRuntime", "Runtime pair changed during loading" }; }
    static Failure implementationReplaced() { return { "invalidPayload", "Missing or replaced implementation" }; }
    static Failure residentImplementationDiffers() { return { "invalidPayload", "Resident implementation differs from the entry manifest" }; }
    // `loaderText` is the dynamic loader's error of that moment; empty when it gave none.
    static Failure loadFailed(const std::string& loaderText) { return { "loadFailed", loaderText.empty() ? "dlopen returned nil" : loaderText }; }
    static Failure missingRouter() { return { "invalidDiagnosticBridge", "Missing G1 diagnostic router" }; }
    static Failure missingRegistrationSelector() { return { "invalidDiagnosticBridge", "Missing registration selector" }; }
    static Failure invalidPrincipalClass() { return { "invalidPrincipalClass", "Expected ScreenSaverView implementation" }; }
    static Failure initializationFailed() { return { "initializationFailed", "Implementation initializer returned nil" }; }
};

// The result of a loading step: a value, or the failure that ends the sequence.
template<typename T>
class [[nodiscard]] FailureOr {
public:
    FailureOr(T value) : m_storage(std::move(value)) {}
    FailureOr(Failure failure) : m_storage(std::move(failure)) {}

    bool hasValue() const { return m_storage.index() == 0; }
    explicit operator bool() const { return hasValue(); }
    const T& value() const { return std::get<0>(m_storage); }
    T& value() { return std::get<0>(m_storage); }
    const Failure& failure() const { return std::get<1>(m_storage); }

private:
    std::variant<T, Failure> m_storage;
};

} // namespace hv::entry
