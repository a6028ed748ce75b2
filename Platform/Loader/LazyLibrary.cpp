/*
 * Opens a system library on demand and looks functions up in it. A whole-run library is opened
 * through the once flag; for a held one the mutex guards the handle and the hold count, and the
 * last hold closes it.
 */
#include "Platform/Loader/LazyLibrary.h"

#include "Platform/Loader/DynamicLoader.h"

namespace platform {

void* LazyLibrary::openedHandle()
{
    const auto opened = DynamicLoader::open(m_soname);
    return opened ? *opened : nullptr;
}

void* LazyLibrary::symbol(const char* name)
{
    if (m_lifetime == Lifetime::whileHeld) {
        std::lock_guard guard { m_holding };
        return m_handle ? DynamicLoader::symbol(m_handle, name) : nullptr;
    }
    // The once flag is spent even when opening fails, so a missing library is not tried again.
    std::call_once(m_opened, [this] { m_handle = openedHandle(); });
    return m_handle ? DynamicLoader::symbol(m_handle, name) : nullptr;
}

LazyLibrary::Hold::Hold(LazyLibrary& library)
    : m_library(library)
{
    std::lock_guard guard { library.m_holding };
    if (library.m_holds == 0)
        library.m_handle = library.openedHandle();
    m_loaded = library.m_handle != nullptr;
    // A failed open leaves the count at 0, so the next Hold tries again.
    if (m_loaded)
        library.m_holds += 1;
}

LazyLibrary::Hold::~Hold()
{
    if (!m_loaded)
        return;
    std::lock_guard guard { m_library.m_holding };
    if (--m_library.m_holds > 0)
        return;
    DynamicLoader::close(m_library.m_handle);
    m_library.m_handle = nullptr;
}

} // namespace platform
