#pragma once

#include "tests/Platform/FoundationFixtures.h"

#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/Value.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Bundle;
}

namespace hv::effects::test {

// A fresh directory under the system's temporary folder, removed with the object.
using TemporaryDirectory = platform::testing::TemporaryDirectory;

// Writes `folder`/Contents/Info.plist with the given bundle identifier (none
// when empty) and creates the folder.
void writeBundleInfo(const std::filesystem::path& folder, const std::string& identifier);

// The saver `name` as the build assembles it, and its effect image.
std::filesystem::path builtSaver(const std::string& name);
std::filesystem::path builtEffectImage(const std::string& name);

// The saver Starfold as the build assembles it.
std::filesystem::path builtStarfoldSaver();
// The effect image inside the built saver.
std::filesystem::path builtStarfoldEffectImage();

// Collects the diagnostic events the router delivers for one saver bundle.
class EventRecorder : public platform::Object {
public:
    static constexpr const char* className = "HVEffectTestEventRecorder";
    std::string runtimeClassName() const override { return className; }

    // Registers a new recorder for the saver identity of `bundle`.
    static std::shared_ptr<EventRecorder> registerFor(const std::shared_ptr<platform::Bundle>& bundle);

    std::vector<platform::Value> events;
};

} // namespace hv::effects::test
