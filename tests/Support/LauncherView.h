#pragma once

// The host's way into an installed saver: open the saver's own executable
// (its launcher), create its principal class by name with a frame and the
// preview flag, and from then on talk to the view only by selector.

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Runtime.h"
#include "Platform/Loader/DynamicLoader.h"
#include "Platform/ScreenSaver/ScreenSaverView.h"

#include <filesystem>
#include <string>

namespace hv::test {

// Null when the saver, its launcher or its principal class is missing, or the
// class makes no view.
inline platform::ObjectRef launcherView(const std::filesystem::path& saverPath, platform::Rect frame, bool isPreview)
{
    auto saver = platform::Bundle::open(saverPath.string());
    auto launcher = saver ? saver->executablePath() : std::nullopt;
    if (!launcher || !platform::DynamicLoader::open(*launcher).hasValue())
        return nullptr;
    auto& runtime = platform::Runtime::shared();
    auto principal = runtime.lookupClass(saver->principalClassName().value_or(""), *launcher);
    if (!principal)
        return nullptr;
    return runtime.instantiate(*principal, platform::ScreenSaverView::initializerArguments(frame, isPreview));
}

// The text under `key` of a selector's dictionary reply; empty when absent.
inline std::string replyText(const platform::Value& reply, const char* key)
{
    auto found = reply.find(key);
    return found && found->text() ? *found->text() : std::string();
}

} // namespace hv::test
