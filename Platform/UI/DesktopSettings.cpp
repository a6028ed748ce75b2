#include "Platform/UI/DesktopSettings.h"

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/AccessibilityDisplayOptions.h"

#include <gio/gio.h>

#include <string_view>

namespace platform {

namespace {

// One schema of the desktop, opened only when the desktop has it.
class DesktopSchema {
public:
    DesktopSchema(const std::string& id, std::function<void()>* onChange)
    {
        GSettingsSchemaSource* source = g_settings_schema_source_get_default();
        if (!source)
            return;
        m_schema = g_settings_schema_source_lookup(source, id.c_str(), TRUE);
        // A schema without a path (relocatable) cannot be opened without
        // one: GIO would end the process.
        if (!m_schema || !g_settings_schema_get_path(m_schema))
            return;
        m_settings = g_settings_new_full(m_schema, nullptr, nullptr);
        if (m_settings && onChange && *onChange)
            m_handler = g_signal_connect_data(m_settings, "changed", G_CALLBACK(&DesktopSchema::changed), onChange, nullptr, GConnectFlags(0));
    }
    ~DesktopSchema()
    {
        if (m_settings) {
            if (m_handler)
                g_signal_handler_disconnect(m_settings, m_handler);
            g_object_unref(m_settings);
        }
        if (m_schema)
            g_settings_schema_unref(m_schema);
    }
    DesktopSchema(const DesktopSchema&) = delete;
    DesktopSchema& operator=(const DesktopSchema&) = delete;

    // The key's value when the schema has it with the type given; a key of
    // another type would make GIO abort the read.
    bool hasKey(const char* key, const GVariantType* type) const
    {
        if (!m_settings || !g_settings_schema_has_key(m_schema, key))
            return false;
        GSettingsSchemaKey* schemaKey = g_settings_schema_get_key(m_schema, key);
        if (!schemaKey)
            return false;
        const bool matches = g_variant_type_equal(g_settings_schema_key_get_value_type(schemaKey), type);
        g_settings_schema_key_unref(schemaKey);
        return matches;
    }

    std::optional<bool> boolean(const char* key) const
    {
        if (!hasKey(key, G_VARIANT_TYPE_BOOLEAN))
            return std::nullopt;
        return g_settings_get_boolean(m_settings, key) != FALSE;
    }

    std::optional<std::string> text(const char* key) const
    {
        if (!hasKey(key, G_VARIANT_TYPE_STRING))
            return std::nullopt;
        gchar* value = g_settings_get_string(m_settings, key);
        std::string result = value ? value : "";
        g_free(value);
        return result;
    }

private:
    static void changed(GSettings*, const gchar*, gpointer onChange)
    {
        (*static_cast<std::function<void()>*>(onChange))();
    }

    GSettingsSchema* m_schema = nullptr;
    GSettings* m_settings = nullptr;
    gulong m_handler = 0;
};

} // namespace

struct DesktopSettings::Impl {
    // Declared first: the schemas' signal handlers point at it.
    std::function<void()> onChange;
    DesktopSchema interface;
    DesktopSchema accessibility;

    Impl(const Schemas& schemas, std::function<void()> change)
        : onChange(std::move(change))
        , interface(schemas.interface, &onChange)
        , accessibility(schemas.accessibility, &onChange)
    {
    }
};

DesktopSettings::DesktopSettings(Schemas schemas, std::function<void()> onChange)
    : m_impl(std::make_unique<Impl>(schemas, std::move(onChange)))
{
}

DesktopSettings::~DesktopSettings() = default;

DesktopSettings& DesktopSettings::shared()
{
    static DesktopSettings* settings = [] {
        auto* made = new DesktopSettings(Schemas {}, [] {
            NotificationCenter::workspaceCenter().post(AccessibilityDisplayOptions::didChangeNotification, nullptr);
        }); // lives for the process: GLib may call its handlers until the end
        // A few times a second at most: each pump asks the kernel about
        // GLib's descriptors.
        RunLoop::main().addTurnObserver([last = -1.0]() mutable {
            const double now = RunLoop::main().now();
            if (last >= 0 && now - last < 0.25 && now >= last)
                return;
            last = now;
            pump();
        });
        return made;
    }();
    return *settings;
}

ColorScheme DesktopSettings::colorScheme() const
{
    const auto value = m_impl->interface.text("color-scheme");
    return value && *value == "prefer-dark" ? ColorScheme::dark : ColorScheme::light;
}

bool DesktopSettings::increaseContrast() const
{
    return m_impl->accessibility.boolean("high-contrast").value_or(false);
}

bool DesktopSettings::reduceMotion() const
{
    return !m_impl->interface.boolean("enable-animations").value_or(true);
}

void DesktopSettings::pump()
{
    // Bounded, so that a source that is always ready cannot hold the loop.
    for (int i = 0; i < 64 && g_main_context_iteration(nullptr, FALSE); ++i) { }
}

} // namespace platform
