#include "Platform/Loader/DynamicLoader.h"

#include <dlfcn.h>

namespace platform {

ErrorOr<DynamicLoader::Handle> DynamicLoader::open(const std::string& path)
{
    clearLastError();
    if (Handle handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL))
        return handle;
    return Error { errorDomain, 0, lastErrorText().value_or("") };
}

std::optional<std::string> DynamicLoader::lastErrorText()
{
    if (const char* text = ::dlerror())
        return std::string(text);
    return std::nullopt;
}

void DynamicLoader::clearLastError()
{
    (void)::dlerror();
}

} // namespace platform
