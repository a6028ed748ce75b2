/*
 * Holds the skin preferences and the system's options side by side, each with its own observer
 * list. Edits pass through setValue, which assigns, publishes and then writes; a system refresh
 * publishes but writes nothing. A style is computed from both on request and returned by value, so
 * a host has to ask for a new one after either publication.
 */
#include "Frameworks/HVBrandingKit/Skins/Settings/HVSkinPreferencesModel.h"

#include "Platform/Foundation/UserDefaults.h"
#include "Platform/UI/AccessibilityDisplayOptions.h"

namespace hv {

HVSkinPreferencesModel::HVSkinPreferencesModel(const platform::Value::Dictionary& values, bool existingInstallation,
    HVSkinSelection existingSelection, std::optional<HVSkinGlowColor> launchGlow, HVPreferencesWriter write)
    : m_value(values, existingInstallation, existingSelection)
    , m_system(HVSkinDisplayOptions::system())
    , m_launchGlow(launchGlow)
    , m_write(std::move(write))
{
    // Only keys the host has never stored are seeded: a stored value that was
    // rejected stays until the next change replaces all six.
    platform::Value::Dictionary missing;
    // A snapshot holding only the family key gets the other five written, and one holding all six
    // causes no write.
    for (auto& [key, stored] : m_value.storedValues()) {
        if (!values.contains(key))
            missing.emplace(key, stored);
    }
    if (!missing.empty())
        m_write(missing);
    // The callback captures this. The observation is the last member and so is destroyed first,
    // before the observer lists and options the callback uses.
    auto& center = platform::NotificationCenter::workspaceCenter();
    m_observer = platform::ScopedObservation(center,
        center.addObserver(platform::AccessibilityDisplayOptions::didChangeNotification, nullptr,
            [this](const platform::Notification&) { refreshSystemOptions(); }));
}

std::unique_ptr<HVSkinPreferencesModel> HVSkinPreferencesModel::make(std::shared_ptr<platform::UserDefaults> defaults,
    bool existingInstallation, HVSkinSelection existingSelection, std::optional<HVSkinGlowColor> launchGlow)
{
    // Taken before the pointer is moved into the writer below. Null defaults read as an empty
    // snapshot.
    const auto snapshot = defaults ? defaults->dictionaryRepresentation() : platform::Value::Dictionary {};
    return std::make_unique<HVSkinPreferencesModel>(snapshot, existingInstallation, existingSelection, launchGlow,
        HVPreferencesWriter::forDefaults(std::move(defaults)));
}

void HVSkinPreferencesModel::setValue(HVSkinPreferences value)
{
    // Compared before the assignment overwrites the old value. Observers are told even of an equal
    // value, and before the write, which reads m_value afresh: if an observer sets another value
    // meanwhile, that later one is stored.
    const bool changed = !(value == m_value);
    m_value = std::move(value);
    m_valueObservers.notify(m_value);
    if (changed)
        m_write(m_value.storedValues());
}

void HVSkinPreferencesModel::modifyValue(const std::function<void(HVSkinPreferences&)>& change)
{
    auto copy = m_value;
    change(copy);
    setValue(std::move(copy));
}

void HVSkinPreferencesModel::refreshSystemOptions()
{
    m_system = HVSkinDisplayOptions::system();
    m_systemObservers.notify(m_system);
}

void HVSkinPreferencesModel::reset()
{
    // For an equal value setValue would skip the write, leaving any rejected entries in the store.
    // This path writes all six directly and publishes nothing.
    if (m_value == HVSkinPreferences::defaults()) {
        m_write(m_value.storedValues());
        return;
    }
    setValue(HVSkinPreferences::defaults());
}

HVSkinStyle HVSkinPreferencesModel::style(bool systemIsDark) const
{
    const auto inForce = display();
    return { m_value.selection.resolvedFinish(systemIsDark), inForce.increaseContrast, inForce.reduceTransparency, m_launchGlow,
        HVSkinWellTone::deep };
}

} // namespace hv
