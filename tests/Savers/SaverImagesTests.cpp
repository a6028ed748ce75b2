// The images an assembled saver carries: run paths that stay inside the saver
// (a copy anywhere loads its own frameworks, never a library of the build
// tree) and no debug information. Read from the files with <elf.h>.
#include "tests/Savers/SaverTestSupport.h"

#include <gtest/gtest.h>

#include <elf.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <optional>
#include <vector>

namespace hv::savers::test::SaverImagesTests {
namespace {

namespace fs = std::filesystem;

struct ElfFile {
    std::vector<char> bytes;

    template<typename T>
    std::optional<T> at(std::uint64_t offset) const
    {
        if (offset > bytes.size() || sizeof(T) > bytes.size() - offset)
            return std::nullopt;
        T value;
        std::memcpy(&value, bytes.data() + offset, sizeof(T));
        return value;
    }
    std::string text(std::uint64_t offset) const { return offset < bytes.size() ? std::string(bytes.data() + offset) : std::string(); }

    std::vector<Elf64_Phdr> segments() const
    {
        std::vector<Elf64_Phdr> out;
        const auto header = at<Elf64_Ehdr>(0);
        for (std::uint16_t i = 0; header && i < header->e_phnum; ++i)
            if (auto segment = at<Elf64_Phdr>(header->e_phoff + std::uint64_t(i) * sizeof(Elf64_Phdr)))
                out.push_back(*segment);
        return out;
    }
    std::vector<std::string> sectionNames() const
    {
        std::vector<std::string> out;
        const auto header = at<Elf64_Ehdr>(0);
        const auto names = header ? at<Elf64_Shdr>(header->e_shoff + std::uint64_t(header->e_shstrndx) * sizeof(Elf64_Shdr)) : std::nullopt;
        for (std::uint16_t i = 0; names && i < header->e_shnum; ++i)
            if (auto section = at<Elf64_Shdr>(header->e_shoff + std::uint64_t(i) * sizeof(Elf64_Shdr)))
                out.push_back(text(names->sh_offset + section->sh_name));
        return out;
    }
    // A loaded address as a file offset.
    std::optional<std::uint64_t> fileOffset(std::uint64_t address) const
    {
        for (const auto& s : segments())
            if (s.p_type == PT_LOAD && address >= s.p_vaddr && address < s.p_vaddr + s.p_filesz)
                return address - s.p_vaddr + s.p_offset;
        return std::nullopt;
    }
    // DT_RUNPATH and DT_RPATH texts.
    std::vector<std::string> runPaths() const { return dynamicTexts({ DT_RUNPATH, DT_RPATH }); }
    std::vector<std::string> neededLibraries() const { return dynamicTexts({ DT_NEEDED }); }
    std::vector<std::string> soname() const { return dynamicTexts({ DT_SONAME }); }

    std::vector<std::string> dynamicTexts(std::initializer_list<std::int64_t> tags) const
    {
        std::vector<std::string> out;
        for (const auto& s : segments()) {
            if (s.p_type != PT_DYNAMIC)
                continue;
            std::uint64_t strings = 0;
            std::vector<std::uint64_t> paths;
            for (std::uint64_t entryAt = s.p_offset; entryAt + sizeof(Elf64_Dyn) <= s.p_offset + s.p_filesz; entryAt += sizeof(Elf64_Dyn)) {
                const auto entry = at<Elf64_Dyn>(entryAt);
                if (!entry || entry->d_tag == DT_NULL)
                    break;
                if (entry->d_tag == DT_STRTAB)
                    strings = entry->d_un.d_ptr;
                if (std::find(tags.begin(), tags.end(), entry->d_tag) != tags.end())
                    paths.push_back(entry->d_un.d_val);
            }
            const auto table = fileOffset(strings);
            for (auto path : paths)
                out.push_back(table ? text(*table + path) : "?");
        }
        return out;
    }
};

ElfFile read(const fs::path& path)
{
    std::error_code error;
    const auto size = fs::file_size(path, error);
    std::vector<char> bytes(error ? 0 : size);
    std::ifstream in(path, std::ios::binary);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return { std::move(bytes) };
}

bool isElf(const fs::path& path)
{
    char magic[4] {};
    std::ifstream in(path, std::ios::binary);
    return in.read(magic, sizeof magic) && std::memcmp(magic, ELFMAG, SELFMAG) == 0;
}

// The folders a run path names, with $ORIGIN as the image's folder.
std::vector<fs::path> runPathFolders(const fs::path& image, const std::vector<std::string>& runPaths)
{
    std::vector<fs::path> out;
    for (const auto& runPath : runPaths) {
        std::size_t start = 0;
        while (start <= runPath.size()) {
            const auto end = std::min(runPath.find(':', start), runPath.size());
            std::string folder = runPath.substr(start, end - start);
            if (folder.starts_with("$ORIGIN"))
                folder = image.parent_path().string() + folder.substr(std::strlen("$ORIGIN"));
            out.push_back(fs::path(folder).lexically_normal());
            start = end + 1;
        }
    }
    return out;
}

TEST(SaverImages, RunPathsStayInsideTheSaverAndCopiesCarryNoDebugInformation)
{
    const fs::path contents = builtStarfoldSaver() / "Contents";
    struct Image {
        fs::path path;
        std::vector<std::string> runPaths;
        bool copied; // a copy of an image built elsewhere, stripped of debug information
    };
    const std::vector<Image> images {
        { contents / "MacOS/StarfoldLauncher", {}, false },
        { contents / "Frameworks/HVBrandingKit.framework/HVBrandingKit", {}, true },
        { contents / "Frameworks/HVCoreScreenSaver.framework/HVCoreScreenSaver", { "$ORIGIN/../HVBrandingKit.framework" }, true },
        { contents / "PlugIns/Implementation.bundle/Contents/MacOS/StarfoldEffect",
            { "$ORIGIN/../../../../Frameworks/HVCoreScreenSaver.framework:$ORIGIN/../../../../Frameworks/HVBrandingKit.framework" }, true },
    };
    for (const Image& image : images) {
        const ElfFile file = read(image.path);
        ASSERT_FALSE(file.segments().empty()) << image.path;
        EXPECT_EQ(file.runPaths(), image.runPaths) << image.path;
        if (!image.copied)
            continue;
        const auto names = file.sectionNames();
        EXPECT_NE(std::find(names.begin(), names.end(), ".note.gnu.build-id"), names.end()) << image.path;
        for (const auto& name : names)
            EXPECT_FALSE(name.starts_with(".debug_")) << image.path << " keeps " << name;
    }
}

// Every library an image of an installed saver needs is the host's platform
// library, a copy inside the saver found through the image's own run paths,
// or the system's: never one that only the build tree has (Beamfan's effect
// once needed the build's shader compiler library and never loaded).
TEST(SaverImages, EveryNeededLibraryIsTheHostsTheSaversOrTheSystems)
{
    const fs::path savers = fs::path(HV_BUILD_ROOT) / "Savers";
    const fs::path buildLibraries = fs::path(HV_BUILD_ROOT) / "lib";
    int images = 0;
    for (const auto& saver : fs::directory_iterator(savers)) {
        if (saver.path().extension() != ".saver")
            continue;
        const fs::path inside = fs::weakly_canonical(saver.path());
        for (const auto& entry : fs::recursive_directory_iterator(saver.path())) {
            if (!entry.is_regular_file() || !isElf(entry.path()))
                continue;
            ++images;
            const ElfFile file = read(entry.path());
            const auto folders = runPathFolders(entry.path(), file.runPaths());
            for (const auto& folder : folders) {
                const auto relative = fs::weakly_canonical(folder).lexically_relative(inside);
                EXPECT_FALSE(relative.empty() || *relative.begin() == "..") << entry.path() << " looks in " << folder;
            }
            for (const auto& library : file.neededLibraries()) {
                if (library == "libPlatform.so")
                    continue;
                const bool carried = std::ranges::any_of(folders, [&](const fs::path& folder) { return fs::exists(folder / library); });
                EXPECT_TRUE(carried || !fs::exists(buildLibraries / library)) << entry.path() << " needs the build's " << library;
            }
        }
    }
    EXPECT_GT(images, 0);
}

// A library of the platform that is not the host's travels in the saver that
// uses it, as a framework named after it, like the collection's frameworks.
TEST(SaverImages, BeamfanCarriesTheShaderCompilerAsAFramework)
{
    const fs::path contents = fs::path(HV_BUILD_ROOT) / "Savers" / "Beamfan.saver" / "Contents";
    const fs::path compiler = contents / "Frameworks/PlatformShaderCompiler.framework/PlatformShaderCompiler";
    const ElfFile copy = read(compiler);
    ASSERT_FALSE(copy.segments().empty()) << compiler;
    EXPECT_EQ(copy.soname(), std::vector<std::string> { "PlatformShaderCompiler" });
    EXPECT_TRUE(copy.runPaths().empty());
    for (const auto& name : copy.sectionNames())
        EXPECT_FALSE(name.starts_with(".debug_")) << "the compiler's copy keeps " << name;
    EXPECT_TRUE(fs::is_regular_file(compiler.parent_path() / "Resources/Info.plist"));

    // The effect opens it when it first compiles, so a saver drawing with
    // cairo never loads it: not needed, but within the effect's run paths.
    const ElfFile effect = read(contents / "PlugIns/Implementation.bundle/Contents/MacOS/BeamfanEffect");
    const auto needed = effect.neededLibraries();
    EXPECT_EQ(std::ranges::find(needed, "PlatformShaderCompiler"), needed.end());
    EXPECT_EQ(std::ranges::find(needed, "libPlatformShaderCompiler.so"), needed.end());
    const auto paths = effect.runPaths();
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_NE((":" + paths.front() + ":").find(":$ORIGIN/../../../../Frameworks/PlatformShaderCompiler.framework:"), std::string::npos);
}

// The host's platform library opens what only some runs need (windows and
// sound, TIFF images, sound files, number formats and graphemes, GPU devices)
// when first used, so loading a saver or listing them never loads those
// libraries.
TEST(PlatformLibrary, LinksNoLibraryOnlySomeRunsNeed)
{
    const auto needed = read(fs::path(HV_BUILD_ROOT) / "lib" / "libPlatform.so").neededLibraries();
    ASSERT_FALSE(needed.empty());
    for (const auto& library : needed)
        for (const char* lazy : { "libSDL2", "libasound", "libtiff", "libsndfile", "libicu", "libvulkan" })
            EXPECT_FALSE(library.starts_with(lazy)) << library;
}

} // namespace
} // namespace hv::savers::test::SaverImagesTests
