/*
 * Keeps the last save error of each module in a map and turns that map into messages on request.
 * The observer registered by the constructor is what changes the map; reportUnsaved only reads it,
 * so a report covers the saves heard up to that call.
 */
#include "Host/SettingsSaveWatch.h"

#include "Host/HostCommands.h"
#include "Platform/ScreenSaver/ScreenSaverDefaults.h"

namespace host {

namespace {

std::string textIn(const platform::Value::Dictionary& info, const char* key)
{
    const auto found = info.find(key);
    const std::string* text = found == info.end() ? nullptr : found->second.text();
    return text ? *text : std::string();
}

platform::Error errorIn(const platform::Value::Dictionary& info)
{
    const auto code = info.find("code");
    // A code that is absent or not an integer becomes 0, so a sparse notification still yields an
    // error to keep.
    const auto number = code == info.end() ? std::nullopt : code->second.integer();
    return { textIn(info, "domain"), number.value_or(0), textIn(info, "description") };
}

} // namespace

SettingsSaveWatch::SettingsSaveWatch()
{
    auto& center = platform::NotificationCenter::defaultCenter();
    const auto token = center.addObserver(platform::ScreenSaverDefaults::didSynchronizeNotification, nullptr,
        [this](const platform::Notification& notification) {
            const auto& info = notification.userInfo;
            const auto saved = info.find("saved");
            const auto module = textIn(info, "module");
            // Anything but a Boolean true counts as a failure, a missing "saved" included; a
            // repeated failure replaces the module's older error.
            if (saved != info.end() && saved->second == platform::Value(true))
                m_unsaved.erase(module);
            else
                m_unsaved.insert_or_assign(module, errorIn(info));
        });
    m_observation = platform::ScopedObservation(center, token);
}

bool SettingsSaveWatch::reportUnsaved(std::ostream& err) const
{
    for (const auto& [module, error] : m_unsaved)
        reportFailure(err, "the change was not saved (the settings of " + module + " stay as they were): " + error.description);
    return !m_unsaved.empty();
}

} // namespace host
