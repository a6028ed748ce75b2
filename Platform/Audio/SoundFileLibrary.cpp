/*
 * Opens libsndfile at run time and looks up by name the functions that read and write sound files.
 * The constructor loads and resolves, and the destructor unloads, so the function pointers are
 * good only while the object lives.
 */
#include "Platform/Audio/SoundFileLibrary.h"

#include <dlfcn.h>

namespace platform {

namespace {

template<typename Function>
bool resolve(void* handle, Function& function, const char* name)
{
    function = reinterpret_cast<Function>(::dlsym(handle, name));
    return function != nullptr;
}

} // namespace

SoundFileLibrary::SoundFileLibrary()
    // Local, so the library's names never take part in anyone else's lookups.
    : m_handle(::dlopen("libsndfile.so.1", RTLD_NOW | RTLD_LOCAL))
{
    if (!m_handle)
        return;
    // The chain stops at the first name not found, so m_complete is true only when the nine
    // functions were resolved.
    m_complete = resolve(m_handle, open, "sf_open") && resolve(m_handle, openDescriptor, "sf_open_fd")
        && resolve(m_handle, close, "sf_close") && resolve(m_handle, errorText, "sf_strerror")
        && resolve(m_handle, formatCheck, "sf_format_check") && resolve(m_handle, readFloats, "sf_readf_float")
        && resolve(m_handle, readShorts, "sf_readf_short") && resolve(m_handle, writeFloats, "sf_writef_float")
        && resolve(m_handle, writeShorts, "sf_writef_short");
}

SoundFileLibrary::~SoundFileLibrary()
{
    if (m_handle)
        ::dlclose(m_handle);
}

} // namespace platform
