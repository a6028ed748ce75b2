#include "Platform/UI/DesktopSettings.h"

#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/AccessibilityDisplayOptions.h"

#include <gio/gio.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <optional>
#include <string_view>

namespace platform {

namespace {

// GLib's messages from the libraries the desktop settings open are about the
// desktop, not about us: the settings back end (dconf) complains on every
// read when it cannot write its cache folder, some forty lines a run, and
// GIO says which back end it fell back to. They go to our own log at the
// debug level (HV_LOG_LEVEL=debug shows them). GIO's criticals are kept:
// they mean a call of ours was wrong. Every other domain, and every message
// that ends the process, goes on to GLib's own writer as before.
struct RoutedDomain {
    std::string_view name;
    GLogLevelFlags mostSevereRouted; // more severe levels go on to GLib's writer
};
constexpr std::array<RoutedDomain, 2> routedDomains { {
    { "dconf", G_LOG_LEVEL_CRITICAL },
    { "GLib-GIO", G_LOG_LEVEL_WARNING },
} };

std::string_view fieldText(const GLogField& field)
{
    if (!field.value)
        return {};
    const auto* text = static_cast<const char*>(field.value);
    return field.length < 0 ? std::string_view(text) : std::string_view(text, std::size_t(field.length));
}

// GLib's levels are bits from ERROR (the lowest, most severe) up to DEBUG.
bool routed(std::string_view domain, GLogLevelFlags level)
{
    const auto found = std::find_if(routedDomains.begin(), routedDomains.end(), [&](const RoutedDomain& entry) { return entry.name == domain; });
    if (found == routedDomains.end() || (level & G_LOG_FLAG_FATAL))
        return false;
    const unsigned severity = unsigned(level) & unsigned(G_LOG_LEVEL_MASK);
    return severity > unsigned(G_LOG_LEVEL_ERROR) && severity >= unsigned(found->mostSevereRouted);
}

GLogWriterOutput writeLibraryMessage(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer)
{
    std::string_view domain;
    std::string_view message;
    for (gsize i = 0; i < count; ++i) {
        if (std::strcmp(fields[i].key, "GLIB_DOMAIN") == 0)
            domain = fieldText(fields[i]);
        else if (std::strcmp(fields[i].key, "MESSAGE") == 0)
            message = fieldText(fields[i]);
    }
    if (!routed(domain, level))
        return g_log_writer_default(level, fields, count, nullptr);
    // GLib's own switch for its chatter (G_MESSAGES_DEBUG) still holds.
    const std::string domainName(domain);
    if (g_log_writer_default_would_drop(level, domainName.c_str()))
        return G_LOG_WRITER_HANDLED;
    Logger("org.gtk.GLib", domainName).log(LogLevel::Debug, "%{public}s", { LogArgument::publicText(std::string(message)) });
    return G_LOG_WRITER_HANDLED;
}

// GLib takes one writer per process, for good: installed with the first
// settings, before any schema is opened, and never again.
void routeLibraryMessages()
{
    static std::once_flag installed;
    std::call_once(installed, [] { g_log_set_writer_func(writeLibraryMessage, nullptr, nullptr); });
}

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

// Each schema is opened the first time one of its keys is read: a saver asks
// only whether motion is reduced, and every schema opened costs GIO objects,
// a watch of its path and a change handler. A schema opened follows its
// changes from then on; nothing read before it can have changed unheard.
class LazyDesktopSchema {
public:
    LazyDesktopSchema(std::string id, std::function<void()>* onChange) : m_id(std::move(id)), m_onChange(onChange) { }

    const DesktopSchema& get() const
    {
        if (!m_schema)
            m_schema.emplace(m_id, m_onChange);
        return *m_schema;
    }

private:
    std::string m_id;
    std::function<void()>* m_onChange;
    mutable std::optional<DesktopSchema> m_schema;
};

struct DesktopSettings::Impl {
    // Declared first: the schemas' signal handlers point at it.
    std::function<void()> onChange;
    LazyDesktopSchema interface;
    LazyDesktopSchema accessibility;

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
    routeLibraryMessages();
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
    const auto value = m_impl->interface.get().text("color-scheme");
    return value && *value == "prefer-dark" ? ColorScheme::dark : ColorScheme::light;
}

bool DesktopSettings::increaseContrast() const
{
    return m_impl->accessibility.get().boolean("high-contrast").value_or(false);
}

bool DesktopSettings::reduceMotion() const
{
    return !m_impl->interface.get().boolean("enable-animations").value_or(true);
}

void DesktopSettings::pump()
{
    // Bounded, so that a source that is always ready cannot hold the loop.
    for (int i = 0; i < 64 && g_main_context_iteration(nullptr, FALSE); ++i) { }
}

} // namespace platform
