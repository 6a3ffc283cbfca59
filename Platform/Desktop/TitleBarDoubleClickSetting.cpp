#include "Platform/Desktop/TitleBarDoubleClickSetting.hpp"

#include <gio/gio.h>

namespace quorvel {

namespace {

constexpr const char* schemaID = "org.gnome.desktop.wm.preferences";
constexpr const char* key = "action-double-click-titlebar";

} // namespace

std::optional<std::string> titleBarDoubleClickSetting()
{
    // Looked up first: GSettings ends the process when asked for a schema that is not installed.
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    GSettingsSchema* schema = source ? g_settings_schema_source_lookup(source, schemaID, TRUE) : nullptr;
    if (!schema)
        return std::nullopt;
    std::optional<std::string> value;
    if (g_settings_schema_has_key(schema, key)) {
        GSettings* settings = g_settings_new_full(schema, nullptr, nullptr);
        gchar* text = g_settings_get_string(settings, key);
        value = std::string(text);
        g_free(text);
        g_object_unref(settings);
    }
    g_settings_schema_unref(schema);
    if (value == "minimize")
        return "Minimize";
    if (value == "none")
        return "None";
    return value;
}

} // namespace quorvel
