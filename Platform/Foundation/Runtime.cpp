/*
 * Keeps a process-wide list of class descriptions and answers questions about them by name.
 * Registrars add entries through the shared instance. Ancestry checks and method searches climb
 * from class to superclass by repeated name look-ups, and sending a selector is such a search
 * followed by a call. One mutex guards the list. It is held only while the list is read or
 * changed, never while a factory or method runs, so those may call back into the registry.
 */
#include "Platform/Foundation/Runtime.h"

#include <algorithm>
#include <dlfcn.h>
#include <set>

namespace platform {

// Its address lies in the image that holds this code, which is how the root class gets its image
// path.
static const int runtimeImageAnchor = 0;

Runtime::Runtime()
{
    // The root's empty superclass name is what ends the climbs in classDerives and findMethod.
    m_classes.push_back(ClassDescription { Object::rootClassName, "", imagePathContaining(&runtimeImageAnchor), [](const Value&) -> ObjectRef { return std::make_shared<Object>(); }, {} });
}

Runtime& Runtime::shared()
{
    // Built on first use, so registrars running during static initialization find it ready
    // whatever their order. It is never destroyed, so code running at exit can still use it.
    static Runtime* runtime = new Runtime; // lives for the whole process, like loaded images
    return *runtime;
}

void Runtime::registerClass(ClassDescription description)
{
    std::lock_guard guard(m_lock);
    m_classes.push_back(std::move(description));
}

std::optional<ClassDescription> Runtime::lookupClass(const std::string& name) const
{
    std::lock_guard guard(m_lock);
    for (auto& c : m_classes)
        if (c.name == name)
            return c;
    return std::nullopt;
}

std::optional<ClassDescription> Runtime::lookupClass(const std::string& name, const std::string& image) const
{
    std::lock_guard guard(m_lock);
    for (auto& c : m_classes)
        if (c.name == name && c.image == image)
            return c;
    return std::nullopt;
}

bool Runtime::classDerives(const std::string& name, const std::string& ancestor) const
{
    std::set<std::string> seen; // a malformed registry must not loop forever
    std::string current = name;
    while (!current.empty() && seen.insert(current).second) {
        // Compared before the look-up, so a name derives from itself even when it is not
        // registered.
        if (current == ancestor)
            return true;
        auto description = lookupClass(current);
        if (!description)
            return false;
        current = description->superclassName;
    }
    return false;
}

bool Runtime::objectDerives(const Object& object, const std::string& ancestor) const
{
    return classDerives(object.runtimeClassName(), ancestor);
}

// The nearest class wins, so a subclass overrides its superclass. Call it without holding m_lock:
// lookupClass takes that mutex at each step, and it is not recursive.
std::optional<Method> Runtime::findMethod(const std::string& className, const std::string& selector) const
{
    std::set<std::string> seen;
    std::string current = className;
    while (!current.empty() && seen.insert(current).second) {
        auto description = lookupClass(current);
        if (!description)
            return std::nullopt;
        auto it = description->methods.find(selector);
        // An entry holding an empty function counts as absent, and the search goes on in the
        // superclass.
        if (it != description->methods.end() && it->second)
            return it->second;
        current = description->superclassName;
    }
    return std::nullopt;
}

bool Runtime::respondsToSelector(const Object& object, const std::string& selector) const
{
    return findMethod(object.runtimeClassName(), selector).has_value();
}

bool Runtime::classRespondsToSelector(const std::string& className, const std::string& selector) const
{
    return findMethod(className, selector).has_value();
}

std::optional<Value> Runtime::perform(Object& object, const std::string& selector, const Value& argument) const
{
    auto method = findMethod(object.runtimeClassName(), selector);
    if (!method)
        return std::nullopt;
    try {
        // A null Value returned here is still a result, distinct from the empty optional that
        // means no method or a failure.
        return (*method)(object, argument);
    } catch (...) {
        return std::nullopt;
    }
}

ObjectRef Runtime::instantiate(const ClassDescription& description, const Value& arguments) const
{
    if (!description.factory)
        return nullptr;
    try {
        return description.factory(arguments);
    } catch (...) {
        return nullptr;
    }
}

std::vector<std::string> Runtime::classNames() const
{
    std::lock_guard guard(m_lock);
    std::set<std::string> names;
    for (auto& c : m_classes)
        names.insert(c.name);
    return { names.begin(), names.end() };
}

void Runtime::removeClassesOfImage(const std::string& image)
{
    std::lock_guard guard(m_lock);
    // If another image registered the same name later, look-up by name now finds that class.
    std::erase_if(m_classes, [&](const ClassDescription& c) { return c.image == image; });
}

std::string imagePathContaining(const void* address)
{
    Dl_info info {};
    // dladdr reports failure with zero, unlike most C calls.
    if (dladdr(address, &info) == 0 || !info.dli_fname)
        return {};
    return info.dli_fname;
}

ClassRegistrar::ClassRegistrar(ClassDescription description)
{
    // A path already set is kept. Otherwise the registrar must be a static object, since an
    // address on the stack or heap belongs to no image.
    if (description.image.empty())
        description.image = imagePathContaining(this);
    Runtime::shared().registerClass(std::move(description));
}

} // namespace platform
