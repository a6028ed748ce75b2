/*
 * Takes a saver view from its manifest to an installed effect view. Everything is first judged
 * from files and resident images, with nothing opened; then the frameworks are loaded, the log is
 * registered, the effect bundle is opened and its view created. Identities are compared again
 * after each loading stage, because files and images can change in between. The steps share the
 * manifest, both framework records and the payload paths as members, so each relies on the earlier
 * ones having run. Progress is written to the view's state, and a failure leaves it at the stage
 * reached.
 */
#include "SaverBootstrap/SaverEntry/LoadingSequence.h"

#include "HVCoreScreenSaver/Runtime/HVSaverProtocol.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Process.h"
#include "Platform/Foundation/Runtime.h"
#include "Platform/Loader/DynamicLoader.h"
#include "Platform/Loader/LoadedImages.h"
#include "SaverBootstrap/ImageIdentity.h"
#include "SaverBootstrap/SaverEntry/EntryNames.h"
#include "SaverBootstrap/SaverEntry/Runtime.h"
#include "SaverBootstrap/SaverEntry/SaverDiagnosticLog.h"
#include "SaverBootstrap/SaverEntry/SaverEntryView.h"

namespace hv::entry {

namespace {

using platform::Value;

constexpr platform::OperatingSystemVersion minimumSystemVersion { 15, 6, 0 };

// Every image path the loader lists for the file at `executable`, the path
// given first: class registrations carry the path their image was opened by.
std::vector<std::string> imagePathsOf(const std::filesystem::path& executable)
{
    // The given path stays first, so lookups try it before others. Resident images join when their
    // handle key equals this file's, which catches the same file opened under another spelling of
    // its path.
    std::vector<std::string> paths { executable.string() };
    const std::string key = Runtime::handleKey(executable);
    for (auto& image : platform::LoadedImages::all())
        if (image.path && *image.path != paths.front() && Runtime::handleKey(*image.path) == key)
            paths.push_back(*image.path);
    return paths;
}

// False for no image as well as for several, even if all of them carry the expected identity.
bool isExactly(const std::vector<std::string>& identities, const std::string& expected)
{
    return identities.size() == 1 && identities.front() == expected;
}

} // namespace

std::optional<Failure> LoadingSequence::run(SaverEntryView& view, const platform::Bundle* entryBundle)
{
    if (!entryBundle) {
        // Without its own bundle an entry has no manifest to go by.
        view.m_state = names::state::validating;
        Runtime::countAttempt();
        return Failure::invalidManifest();
    }
    LoadingSequence sequence(view, *entryBundle);
    return sequence.run();
}

LoadingSequence::LoadingSequence(SaverEntryView& view, const platform::Bundle& entryBundle)
    : m_view(view)
    , m_entryBundle(entryBundle)
    , m_contents(std::filesystem::path(entryBundle.bundlePath()) / "Contents")
{
}

std::optional<Failure> LoadingSequence::run()
{
    m_view.m_state = names::state::validating;
    // Counted before the first check, so attempts that end in a refusal are included.
    Runtime::countAttempt();

    // The manifest comes first because the later steps take the allowed pairs, the payload name
    // and its UUID from it.
    auto manifest = ManifestResolver::resolve(m_entryBundle, ImageIdentity::architecture);
    if (!manifest)
        return manifest.failure();
    m_manifest = manifest.value();

    if (!platform::isOperatingSystemAtLeast(minimumSystemVersion))
        return Failure::unsupportedOS();

    auto branding = judgeFramework(names::brandingFrameworkName);
    if (!branding)
        return branding.failure();
    m_branding = branding.value();
    auto core = judgeFramework(names::coreFrameworkName);
    if (!core)
        return core.failure();
    m_core = core.value();

    // Recorded before the pair is checked, so a refused pair can still be read from the view.
    m_view.m_observed = "core:" + m_core.identity + ",branding:" + m_branding.identity;
    // The two builds must appear together in one entry. If the manifest allows A with B and C with
    // D, then A with D is refused though both are known.
    if (!m_manifest.allowed.contains(Pair { m_core.identity, m_branding.identity }))
        return Failure::pairNotAllowed();

    // Last check before anything is opened; a failure up to here has loaded no code.
    if (auto failure = judgePayload())
        return failure;

    m_view.m_state = names::state::loading;
    // The order matters: the pair is checked once both frameworks are resident and before the
    // router or the effect's code is used. The first failure skips the remaining steps.
    for (auto step : { &LoadingSequence::loadFrameworks, &LoadingSequence::checkRuntimePair, &LoadingSequence::registerWithRouter, &LoadingSequence::openPayload })
        if (auto failure = (this->*step)())
            return failure;
    if (auto failure = createEffectView())
        return failure;

    m_view.m_state = names::state::ready;
    noteReady();
    return std::nullopt;
}

FailureOr<LoadingSequence::Framework> LoadingSequence::judgeFramework(const std::string& name) const
{
    // The saver's own copy must be a valid image even when another copy is resident.
    auto executable = m_contents / "Frameworks" / (name + ".framework") / name;
    auto disk = ImageIdentity::disk(executable);
    if (!disk)
        return Failure::missingDependency(name);
    // The resident copy's identity may differ from the disk one. It is taken anyway, since that
    // code will run, and the pair check decides whether it is acceptable.
    auto resident = ImageIdentity::loaded(name);
    if (resident.size() > 1)
        return Failure::multipleResidentImages(name);
    // A copy already resident, from this saver or another, is the one judged.
    return Framework { name, executable, resident.size() == 1 ? resident.front() : *disk };
}

std::optional<Failure> LoadingSequence::judgePayload()
{
    m_payloadBundle = platform::Bundle::open((m_contents / "PlugIns" / m_manifest.payload).string());
    auto executable = m_payloadBundle ? m_payloadBundle->executablePath() : std::nullopt;
    if (!executable)
        return Failure::implementationReplaced();
    m_payloadExecutable = *executable;
    // An unreadable image yields no identity, which compares unequal to the manifest's text and is
    // refused like a wrong build.
    if (ImageIdentity::disk(m_payloadExecutable) != m_manifest.payloadUUID)
        return Failure::implementationReplaced();
    // An effect loaded by an earlier view of this saver passes; any other build does not.
    auto resident = ImageIdentity::loadedExecutable(m_payloadExecutable);
    // No resident image is fine here, as the effect is normally opened later.
    if (!resident.empty() && !isExactly(resident, m_manifest.payloadUUID))
        return Failure::residentImplementationDiffers();
    return std::nullopt;
}

std::optional<Failure> LoadingSequence::loadFrameworks() const
{
    for (const Framework* framework : { &m_branding, &m_core }) {
        if (!ImageIdentity::loaded(framework->name).empty())
            continue; // a resident copy is never loaded a second time
        auto key = Runtime::handleKey(framework->executable);
        // A handle kept from an earlier load also skips the opening. If its image is not listed as
        // loaded after all, checkRuntimePair refuses it.
        if (Runtime::holdsHandle(key))
            continue;
        // Cleared so that an error text read after the call belongs to this opening and not to an
        // earlier one.
        platform::DynamicLoader::clearLastError();
        auto handle = platform::DynamicLoader::open(framework->executable.string());
        // A result without an error but with a null handle is a failure too; its empty text makes
        // loadFailed use its default wording.
        if (!handle || !handle.value())
            return Failure::loadFailed(handle ? std::string() : handle.error().description);
        Runtime::storeHandle(key, handle.value());
    }
    return std::nullopt;
}

std::optional<Failure> LoadingSequence::checkRuntimePair() const
{
    // Compares the process with what judgeFramework recorded. A file swapped before it was opened,
    // or a second copy loaded meanwhile, ends the sequence here.
    if (!isExactly(ImageIdentity::loaded(m_core.name), m_core.identity) || !isExactly(ImageIdentity::loaded(m_branding.name), m_branding.identity))
        return Failure::runtimePairChanged();
    return std::nullopt;
}

std::optional<Failure> LoadingSequence::registerWithRouter() const
{
    auto& runtime = platform::Runtime::shared();
    auto router = runtime.lookupClass(hv::HVSaverProtocol::routerClassName);
    auto log = m_view.diagnosticLog();
    // A view without a diagnostic log gets the same failure as a missing router, since there would
    // be no receiver to register.
    if (!router || !runtime.classDerives(router->name, platform::Object::rootClassName) || !log)
        return Failure::missingRouter();
    auto instance = runtime.instantiate(*router);
    if (!instance || !runtime.respondsToSelector(*instance, hv::HVSaverProtocol::registerReporterSelector))
        return Failure::missingRegistrationSelector();
    namespace key = hv::HVSaverProtocol::RegistrationKey;
    // The call's result is not looked at, so the step counts as done once the selector has been
    // performed.
    runtime.perform(*instance, hv::HVSaverProtocol::registerReporterSelector,
                    Value(Value::Dictionary {
                        { key::schema, Value(1) },
                        { key::identity, Value(m_view.identity()) },
                        { key::receiver, Value(platform::ObjectRef(log)) },
                    }));
    return std::nullopt;
}

std::optional<Failure> LoadingSequence::openPayload() const
{
    // Opening runs the bundle's initializers, so the check that follows cannot undo their effects;
    // it only keeps the view from being created.
    if (auto failure = Runtime::open(m_payloadExecutable))
        return failure;
    // The file may have been replaced between its check and its loading: the
    // image now in the process is the one that must match the manifest.
    if (!isExactly(ImageIdentity::loadedExecutable(m_payloadExecutable), m_manifest.payloadUUID))
        return Failure::residentImplementationDiffers();
    return std::nullopt;
}

std::optional<Failure> LoadingSequence::createEffectView()
{
    auto& runtime = platform::Runtime::shared();
    auto className = m_payloadBundle->principalClassName();
    std::optional<platform::ClassDescription> principal;
    // A class is looked up by name within one image, so another saver's class of the same name is
    // not picked up. The first path with a match wins, and a bundle without a principal class name
    // leaves this empty.
    if (className)
        for (auto& image : imagePathsOf(m_payloadExecutable))
            if ((principal = runtime.lookupClass(*className, image)))
                break;
    if (!principal || !runtime.classDerives(principal->name, platform::ScreenSaverView::className))
        return Failure::invalidPrincipalClass();

    // The effect view starts with the entry view's current bounds and preview flag.
    auto instance = runtime.instantiate(*principal, platform::ScreenSaverView::initializerArguments(m_view.bounds(), m_view.isPreview()));
    if (!instance)
        return Failure::initializationFailed();
    // The runtime's class check above says nothing about the C++ type, so the instance is tested
    // again before it is handed over.
    auto effectView = std::dynamic_pointer_cast<platform::ScreenSaverView>(instance);
    if (!effectView)
        return Failure::invalidPrincipalClass();
    m_view.installPayload(std::move(effectView));
    return std::nullopt;
}

void LoadingSequence::noteReady() const
{
    // The signature joins identity and observed pair, so the same saver running with another
    // framework pair counts as a separate success.
    if (!Runtime::insertSuccessSignature(m_view.identity() + m_view.observed()))
        return;
    Runtime::logger().log(platform::LogLevel::Info, "HVSaver ready saver=%{public}s observed=%{public}s",
                          { platform::LogArgument::publicText(m_view.identity()), platform::LogArgument::publicText(m_view.observed()) });
}

} // namespace hv::entry
