// The functions of GIO the platform calls (the desktop's settings), opened
// on first use (see Platform/Loader/LazyLibrary.h): a program that never asks
// for the desktop's settings never loads GIO or its settings back end.
// GLib and GObject themselves are linked (Pango needs them anyway).
#include "Platform/Loader/LazyLibrary.h"

#include <gio/gio.h>

namespace {
platform::LazyLibrary libGIO("libgio-2.0.so.0");
}

HV_LAZY_FUNCTION(libGIO, nullptr, GSettingsSchemaSource*, g_settings_schema_source_get_default, (), ())
HV_LAZY_FUNCTION(libGIO, nullptr, GSettingsSchema*, g_settings_schema_source_lookup,
    (GSettingsSchemaSource * source, const gchar* id, gboolean recursive), (source, id, recursive))
HV_LAZY_FUNCTION(libGIO, nullptr, const gchar*, g_settings_schema_get_path, (GSettingsSchema * schema), (schema))
HV_LAZY_FUNCTION(libGIO, , void, g_settings_schema_unref, (GSettingsSchema * schema), (schema))
HV_LAZY_FUNCTION(libGIO, FALSE, gboolean, g_settings_schema_has_key, (GSettingsSchema * schema, const gchar* name), (schema, name))
HV_LAZY_FUNCTION(libGIO, nullptr, GSettingsSchemaKey*, g_settings_schema_get_key, (GSettingsSchema * schema, const gchar* name), (schema, name))
HV_LAZY_FUNCTION(libGIO, nullptr, const GVariantType*, g_settings_schema_key_get_value_type, (GSettingsSchemaKey * key), (key))
HV_LAZY_FUNCTION(libGIO, , void, g_settings_schema_key_unref, (GSettingsSchemaKey * key), (key))
HV_LAZY_FUNCTION(libGIO, nullptr, GSettings*, g_settings_new_full,
    (GSettingsSchema * schema, GSettingsBackend* backend, const gchar* path), (schema, backend, path))
HV_LAZY_FUNCTION(libGIO, FALSE, gboolean, g_settings_get_boolean, (GSettings * settings, const gchar* key), (settings, key))
HV_LAZY_FUNCTION(libGIO, nullptr, gchar*, g_settings_get_string, (GSettings * settings, const gchar* key), (settings, key))
