#include "Platform/Loader/LazyLibrary.h"

#include <dlfcn.h>

namespace platform {

void* LazyLibrary::symbol(const char* name)
{
    // Local, so the library's names never take part in anyone else's lookups.
    std::call_once(m_opened, [this] { m_handle = ::dlopen(m_soname, RTLD_NOW | RTLD_LOCAL); });
    return m_handle ? ::dlsym(m_handle, name) : nullptr;
}

} // namespace platform
