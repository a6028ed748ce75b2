#pragma once

#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/Value.h"

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// A method reached by selector: one argument, one result (null for none).
using Method = std::function<Value(Object& self, const Value& argument)>;

// Creates an instance; the argument carries initializer values where a class
// needs them (a view's frame and preview flag). Returning null means the
// initializer returned nothing.
using Factory = std::function<ObjectRef(const Value& arguments)>;

struct ClassDescription {
    std::string name;
    std::string superclassName;    // empty only for the root class
    std::string image;             // path of the image that registered the class
    Factory factory;               // may be empty for classes that cannot be created by name
    std::map<std::string, Method> methods;
};

// The process's class registry. Images register their classes from static
// registrars when they are loaded. Look-up by name returns the first
// registration; look-up inside an image returns that image's own class.
// [any thread]
class Runtime {
public:
    static Runtime& shared();

    void registerClass(ClassDescription description);

    // Copies, so that the registry can grow while callers hold a description.
    std::optional<ClassDescription> lookupClass(const std::string& name) const;
    std::optional<ClassDescription> lookupClass(const std::string& name, const std::string& image) const;

    // True when `name` is `ancestor` or derives from it through the registry.
    bool classDerives(const std::string& name, const std::string& ancestor) const;
    bool objectDerives(const Object& object, const std::string& ancestor) const;

    bool respondsToSelector(const Object& object, const std::string& selector) const;
    bool classRespondsToSelector(const std::string& className, const std::string& selector) const;

    // Sends a selector. Empty when the object does not respond or the method
    // failed; no exception ever leaves this call.
    std::optional<Value> perform(Object& object, const std::string& selector, const Value& argument = {}) const;

    // Creates an instance of a registered class; null when unknown, without a
    // factory, or when the factory returned nothing or failed.
    ObjectRef instantiate(const ClassDescription& description, const Value& arguments = {}) const;

    // Names of every registered class (first registrations), sorted.
    std::vector<std::string> classNames() const;

    // Removes every class registered by `image` (tests that fake images).
    void removeClassesOfImage(const std::string& image);

private:
    Runtime();
    std::optional<Method> findMethod(const std::string& className, const std::string& selector) const;

    mutable std::mutex m_lock;
    std::vector<ClassDescription> m_classes;
};

// Path of the loaded image that contains `address` (dladdr); empty when unknown.
std::string imagePathContaining(const void* address);

// Registers a class when the image holding this object is loaded. The image is
// found from the registrar's own address.
class ClassRegistrar {
public:
    explicit ClassRegistrar(ClassDescription description);
};

} // namespace platform
