#pragma once

#include "tests/Platform/FoundationFixtures.h"

#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/Value.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Bundle;
}

namespace hv::test {

// A fresh directory under the system's temporary folder, removed with the object.
using TemporaryDirectory = platform::testing::TemporaryDirectory;

// A saver bundle written into `parent`: Contents/Info.plist holding the given
// XML <dict> body, and per localization a Saver.strings with the given body.
struct SaverBundleFixture {
    std::string name = "Fixture.saver";
    std::string infoPlistDictBody;
    std::map<std::string, std::string> saverStringsByLocalization;

    std::shared_ptr<platform::Bundle> write(const std::filesystem::path& parent) const;
};

// The XML of <key>key</key><string>value</string>.
std::string plistString(const std::string& key, const std::string& value);
std::string plistInteger(const std::string& key, long long value);

// A receiver of diagnostic events as the entry's log would be: a runtime
// object responding to reportSaverEventV1:, recording what it gets.
class RecordingReceiver : public platform::Object {
public:
    static constexpr const char* className = "HVTestRecordingReceiver";
    std::string runtimeClassName() const override { return className; }

    std::vector<platform::Value> events;
    // Runs inside reportSaverEventV1:, after the event was recorded.
    std::function<void(const platform::Value&)> onEvent;
};

// A runtime object without reportSaverEventV1:.
class SilentObject : public platform::Object {
public:
    static constexpr const char* className = "HVTestSilentObject";
    std::string runtimeClassName() const override { return className; }
};

// The registration dictionary the entry sends.
platform::Value registration(platform::Value schema, platform::Value identity, platform::Value receiver);
// Registers `receiver` for `identity` through the object runtime, by class name and selector.
void registerThroughRuntime(const platform::Value& registration);

} // namespace hv::test
