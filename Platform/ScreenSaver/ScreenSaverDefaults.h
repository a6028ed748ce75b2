#pragma once

#include "Platform/Foundation/UserDefaults.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The defaults of one screen-saver module (a preference domain), kept in
// "<config>/halvorn-screensavers/ScreenSaver/<safe name>.json", where
// <config> is $XDG_CONFIG_HOME when it is an absolute path, else
// $HOME/.config. [any thread]
class ScreenSaverDefaults : public UserDefaults {
public:
    ScreenSaverDefaults(std::string moduleName, std::shared_ptr<DefaultsStore> store);

    // Opens (reads) the module's file. Never fails: without a usable
    // configuration folder the values start empty and synchronize() fails.
    static std::shared_ptr<ScreenSaverDefaults> defaultsForModuleWithName(std::string_view name);

    // Module defaults kept in memory only, for tests.
    static std::shared_ptr<ScreenSaverDefaults> makeInMemory(std::string moduleName, Value::Dictionary initial = {});

    const std::string& moduleName() const { return m_moduleName; }

    // Writes the values as UserDefaults does, then tells the engine how that
    // went (didSynchronizeNotification): a saver that cannot save its
    // settings has no one to tell but the engine that runs it.
    ErrorOrSuccess synchronize() override;

    // Posted on the default centre after every synchronize(), with these
    // defaults as the sender. userInfo: "module" (text) and "saved"
    // (Boolean); when not saved, also the error's "domain" (text), "code"
    // (integer) and "description" (text).
    static constexpr const char* didSynchronizeNotification = "ScreenSaverDefaultsDidSynchronizeNotification";

    // The folder that holds every module's file; empty when neither variable
    // gives a usable path.
    static std::optional<std::filesystem::path> modulesDirectory();

    // File name for a module name: the characters [A-Za-z0-9._-] are kept,
    // others become "_", leading dots become "_", long names are cut; when
    // anything changed, "~" and a hash of the whole name follow, so that no two
    // names share a file and no name leaves the folder.
    static std::string fileNameForModuleName(std::string_view name);

private:
    const std::string m_moduleName;
};

} // namespace platform
