#pragma once

#include "SaverBootstrap/SaverEntry/Failure.h"
#include "SaverBootstrap/SaverEntry/Manifest.h"

#include <filesystem>
#include <optional>
#include <string>

namespace platform {
class Bundle;
}

namespace hv::entry {

class SaverEntryView;

// The compatibility gate: loads the two frameworks and the effect bundle of
// the view's saver only when each is exactly a build the manifest allows,
// registers the saver's log with the core's router and installs the effect's
// view. It stops at the first failed step, undoing nothing: opened images
// stay loaded and a registration stays in force. [main thread]
class LoadingSequence {
public:

    // Empty when the effect view is installed; otherwise why not.
    [[nodiscard]] static std::optional<Failure> run(SaverEntryView& view, const platform::Bundle* entryBundle);

private:
    struct Framework {
        std::string name;
        std::filesystem::path executable;
        std::string identity;
    };

    LoadingSequence(SaverEntryView& view, const platform::Bundle& entryBundle);

    std::optional<Failure> run();
    FailureOr<Framework> judgeFramework(const std::string& name) const;
    std::optional<Failure> judgePayload();
    std::optional<Failure> loadFrameworks() const;
    std::optional<Failure> checkRuntimePair() const;
    std::optional<Failure> registerWithRouter() const;
    std::optional<Failure> openPayload() const;
    std::optional<Failure> createEffectView();
    void noteReady() const;

    SaverEntryView& m_view;
    const platform::Bundle& m_entryBundle;
    std::filesystem::path m_contents;
    ResolvedManifest m_manifest;
    Framework m_branding;
    Framework m_core;
    std::shared_ptr<platform::Bundle> m_payloadBundle;
    std::filesystem::path m_payloadExecutable;
};

} // namespace hv::entry
