/*
 * Opens a saver bundle, loads its image, checks its principal class and makes views from it. load
 * goes from bundle to executable to image path to class, each step using what an earlier one
 * returned, and the first failure ends it with a SaverFailure of its own. The image has to be
 * loaded before the class lookup, because loading is what registers its classes with the shared
 * Runtime. loadNamed only settles the path and then calls load; makeView needs the LoadedSaver
 * that load returns.
 */
#include "Host/SaverLoader.h"

#include "Host/HostErrors.h"
#include "Host/SaverDirectory.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Loader/DynamicLoader.h"
#include "Platform/ScreenSaver/ScreenSaverView.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace host {

namespace {

// The executable may belong to the saver or to a bundle inside it, and the principal class name is
// later read from that same owner, so the two travel together.
struct Executable {
    std::string path;
    std::shared_ptr<platform::Bundle> owner; // the bundle whose executable it is
};

// Gives false, not an exception, when the path cannot be examined.
bool isFile(const fs::path& path)
{
    std::error_code error;
    return fs::is_regular_file(path, error);
}

platform::ErrorOr<std::shared_ptr<platform::Bundle>> openSaverBundle(const std::string& path)
{
    auto directory = fs::path(path);
    // "X.saver/" has an empty file name and so no extension to test; its parent path is "X.saver".
    if (!directory.has_filename())
        directory = directory.parent_path();
    std::error_code error;
    if (directory.extension() != ".saver")
        return saverError(SaverFailure::notASaver, path + " is not a saver bundle (a saver bundle is a folder named NAME.saver)");
    if (!fs::is_directory(directory, error))
        return saverError(SaverFailure::notASaver, path + " is not a saver bundle (" + (fs::exists(directory, error) ? "not a folder" : "no such folder") + ")");
    auto bundle = platform::Bundle::open(directory.string());
    const auto* info = bundle ? bundle->infoDictionary().dictionary() : nullptr;
    // Opening the bundle is not enough: the plist has to be a file at this place and yield a
    // dictionary with entries. A failed open leaves `info` null and ends here too, so `bundle`
    // holds a value below.
    if (!isFile(directory / "Contents/Info.plist") || !info || info->empty())
        return saverError(SaverFailure::notASaver, path + " is not a saver bundle (no readable Contents/Info.plist)");
    return bundle;
}

platform::ErrorOr<Executable> findExecutable(const std::shared_ptr<platform::Bundle>& saver, const std::string& name)
{
    // The saver's own executable wins; the inner bundle is looked at only when there is none.
    if (auto own = saver->executablePath())
        return Executable { *own, saver };
    if (auto implementation = platform::Bundle::open(saver->builtInPlugInsPath() + "/Implementation.bundle")) {
        if (auto path = implementation->executablePath())
            return Executable { *path, implementation };
    }
    return saverError(SaverFailure::missingExecutable, name + " has no executable (neither its own nor its Implementation.bundle's)");
}

// The image is opened under its canonical path: classes record the path of
// the image that registered them, and the loader names an image by the path
// it was opened with.
platform::ErrorOr<std::string> loadImage(const std::string& path)
{
    std::error_code error;
    auto canonical = fs::canonical(path, error);
    // If the path cannot be resolved, the one given is still tried, so the loader's own error
    // describes the trouble.
    const std::string imagePath = error ? path : canonical.string();
    auto handle = platform::DynamicLoader::open(imagePath);
    if (!handle)
        return saverError(SaverFailure::loadFailed, "cannot load " + imagePath + ": " + handle.error().description);
    return imagePath;
}

platform::ErrorOr<platform::ClassDescription> principalClassOf(const Executable& executable, const std::string& imagePath)
{
    auto className = executable.owner->principalClassName();
    if (!className)
        return saverError(SaverFailure::missingPrincipalClass, executable.owner->bundlePath() + " names no principal class (NSPrincipalClass)");
    auto& runtime = platform::Runtime::shared();
    // `imagePath` has to be the string loadImage returned, since the lookup goes by image as well
    // as name. A class of the same name registered by another image is therefore not accepted in
    // its place.
    auto description = runtime.lookupClass(*className, imagePath);
    if (!description)
        return saverError(SaverFailure::classNotInImage, "principal class " + *className + " is not in " + imagePath);
    if (!runtime.classDerives(*className, platform::ScreenSaverView::className))
        return saverError(SaverFailure::notAScreenSaverView, "principal class " + *className + " does not derive from ScreenSaverView");
    return *description;
}

} // namespace

platform::ErrorOr<LoadedSaver> SaverLoader::load(const std::string& bundlePath)
{
    auto bundle = openSaverBundle(bundlePath);
    if (!bundle)
        return bundle.error();
    const auto name = saverName(bundlePath);
    auto executable = findExecutable(*bundle, name);
    if (!executable)
        return executable.error();
    auto imagePath = loadImage(executable->path);
    if (!imagePath)
        return imagePath.error();
    auto principalClass = principalClassOf(*executable, *imagePath);
    if (!principalClass)
        return principalClass.error();
    return LoadedSaver { *bundle, name, *imagePath, *principalClass };
}

platform::ErrorOr<LoadedSaver> SaverLoader::loadNamed(std::string_view nameOrPath, const std::optional<std::string>& directory)
{
    const auto folder = saversDirectory(directory);
    const auto path = saverBundlePath(nameOrPath, folder);
    std::error_code error;
    // Only a name gets the message with a suggestion. A path that does not exist goes on to load,
    // where openSaverBundle says what is wrong with it.
    if (isSaverName(nameOrPath) && !fs::exists(path, error))
        return saverError(SaverFailure::notASaver, unknownSaverMessage(nameOrPath, folder));
    return load(path);
}

platform::ErrorOr<std::shared_ptr<platform::ScreenSaverView>> SaverLoader::makeView(
    const LoadedSaver& saver, platform::Rect frame, bool isPreview)
{
    const auto& className = saver.principalClass.name;
    auto object = platform::Runtime::shared().instantiate(saver.principalClass,
        platform::ScreenSaverView::initializerArguments(frame, isPreview));
    // Creating the object can yield nothing even for a class that passed the checks in load, so
    // this is reported as a failure of its own.
    if (!object)
        return saverError(SaverFailure::noView, "principal class " + className + " returned no view");
    // load checked what the class derives from; this checks the object actually made, and the cast
    // shares ownership with `object`.
    auto view = std::dynamic_pointer_cast<platform::ScreenSaverView>(object);
    if (!view)
        return saverError(SaverFailure::notAScreenSaverView, "principal class " + className + " made an object that is not a ScreenSaverView");
    return view;
}

} // namespace host
