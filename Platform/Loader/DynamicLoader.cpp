#include "Platform/Loader/DynamicLoader.h"

#include <dlfcn.h>
#include <sys/stat.h>

namespace platform {

ErrorOr<DynamicLoader::Handle> DynamicLoader::open(const std::string& path)
{
    clearLastError();
    // The loader opens the file with a plain blocking open: a FIFO in place
    // of an image would stall it for ever, and a device is no image either.
    struct stat status {};
    if (path.find('/') != std::string::npos && ::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
        return Error { errorDomain, 0, path + ": not a regular file" };
    if (Handle handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL))
        return handle;
    return Error { errorDomain, 0, lastErrorText().value_or("") };
}

void* DynamicLoader::symbol(Handle handle, const char* name)
{
    return ::dlsym(handle, name);
}

void DynamicLoader::close(Handle handle)
{
    ::dlclose(handle);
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
