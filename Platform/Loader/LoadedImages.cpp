/*
 * Answers questions about the images loaded in the process by walking the dynamic loader's list
 * afresh for every call. Each query passes a visitor to one shared walk, which numbers the images
 * from 0 and ends early once the visitor returns true. Paths, headers and address ranges are
 * worked out from the program headers the loader hands over during that walk.
 */
#include "Platform/Loader/LoadedImages.h"

#include <link.h>
#include <unistd.h>

#include <array>
#include <functional>

namespace platform {

namespace {

// The loader lists the program itself without a file name.
std::optional<std::string> programPath()
{
    std::array<char, 4096> buffer {};
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    // readlink cuts a long path short without an error and adds no terminating null. A result that
    // fills all 4096 bytes may therefore be incomplete and is refused, and the string is built
    // from the returned length.
    if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size())
        return std::nullopt;
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}

std::optional<std::string> pathOf(const dl_phdr_info& info, std::size_t index)
{
    // A null name is turned into an empty one, since a std::string can't be built from a null
    // pointer.
    const std::string name = info.dlpi_name ? info.dlpi_name : "";
    if (name.empty())
        return index == 0 ? programPath() : std::nullopt;
    // A name without a slash is not a file (the vDSO calls itself by its soname).
    if (name.find('/') == std::string::npos)
        return std::nullopt;
    return name;
}

// The start of the file is mapped by the loadable segment at file offset 0.
const void* headerOf(const dl_phdr_info& info)
{
    for (ElfW(Half) i = 0; i < info.dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info.dlpi_phdr[i];
        if (segment.p_type == PT_LOAD && segment.p_offset == 0)
            return reinterpret_cast<const void*>(info.dlpi_addr + segment.p_vaddr);
    }
    return nullptr;
}

LoadedImage describe(const dl_phdr_info& info, std::size_t index)
{
    return LoadedImage {
        .path = pathOf(info, index),
        .header = headerOf(info),
        .loadBias = info.dlpi_addr,
        .programHeaders = info.dlpi_phdr,
        .programHeaderCount = info.dlpi_phnum,
    };
}

bool contains(const dl_phdr_info& info, std::uintptr_t address)
{
    for (ElfW(Half) i = 0; i < info.dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info.dlpi_phdr[i];
        if (segment.p_type != PT_LOAD)
            continue;
        const std::uintptr_t start = info.dlpi_addr + segment.p_vaddr;
        // The size in memory counts, not the size in the file, so zero-filled data at a segment's
        // end belongs to the image. Subtracting after the first test avoids a sum that could
        // overflow: with start 0x1000 and size 0x200, 0x11FF is inside and 0x1200 is not.
        if (address >= start && address - start < segment.p_memsz)
            return true;
    }
    return false;
}

// Calls `visit` with every image and its index until it answers true.
void forEachImage(const std::function<bool(const dl_phdr_info&, std::size_t)>& visit)
{
    // dl_iterate_phdr takes a plain function pointer and one context pointer, so the visitor and
    // the running index travel together in this struct.
    struct Walk {
        const std::function<bool(const dl_phdr_info&, std::size_t)>& visit;
        std::size_t index = 0;
    } walk { visit };
    ::dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* context) -> int {
            auto& state = *static_cast<Walk*>(context);
            // A nonzero return ends dl_iterate_phdr's walk. The index advances after the visitor
            // has seen it, so the first image is number 0.
            return state.visit(*info, state.index++) ? 1 : 0;
        },
        &walk);
}

} // namespace

std::size_t LoadedImages::count()
{
    std::size_t total = 0;
    forEachImage([&](const dl_phdr_info&, std::size_t) {
        ++total;
        return false;
    });
    return total;
}

std::optional<LoadedImage> LoadedImages::image(std::size_t index)
{
    std::optional<LoadedImage> found;
    forEachImage([&](const dl_phdr_info& info, std::size_t current) {
        if (current != index)
            return false;
        // The description is made during the walk, while the loader's entry for this image is at
        // hand.
        found = describe(info, current);
        return true;
    });
    return found;
}

std::optional<std::string> LoadedImages::path(std::size_t index)
{
    const auto found = image(index);
    return found ? found->path : std::nullopt;
}

std::vector<LoadedImage> LoadedImages::all()
{
    std::vector<LoadedImage> images;
    forEachImage([&](const dl_phdr_info& info, std::size_t index) {
        images.push_back(describe(info, index));
        return false;
    });
    return images;
}

std::optional<std::string> LoadedImages::pathOfImageContaining(const void* address)
{
    const auto wanted = reinterpret_cast<std::uintptr_t>(address);
    std::optional<std::string> found;
    forEachImage([&](const dl_phdr_info& info, std::size_t index) {
        if (!contains(info, wanted))
            return false;
        found = pathOf(info, index);
        return true;
    });
    return found;
}

} // namespace platform
