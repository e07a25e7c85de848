/*
 * Reads the IBus engine ids listed in the desktop's input-sources settings, in their stored order.
 * Any missing piece (schema source, installed schema, the sources key, or a value typed as an
 * array of string pairs) gives an empty list, and entries whose type is not ibus are skipped.
 */
#include "ui/wordprocessor/DesktopInputSources.h"

#include <gio/gio.h>

namespace wordprocessor {

std::vector<std::string> desktopIBusEngines() {
    std::vector<std::string> engines;
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (source == nullptr) {
        return engines;
    }
    // Looked up first: a GSettings made for a schema that is not installed
    // aborts the program.
    GSettingsSchema* schema =
        g_settings_schema_source_lookup(source, "org.gnome.desktop.input-sources", TRUE);
    if (schema == nullptr) {
        return engines;
    }
    if (g_settings_schema_has_key(schema, "sources")) {
        GSettings* settings = g_settings_new_full(schema, nullptr, nullptr);
        GVariant* sources = g_settings_get_value(settings, "sources");
        if (g_variant_is_of_type(sources, G_VARIANT_TYPE("a(ss)"))) {
            GVariantIter iter;
            const gchar* type = nullptr;
            const gchar* id = nullptr;
            g_variant_iter_init(&iter, sources);
            // The &s format borrows each string from the variant, so every id is copied into a
            // std::string before sources is released below.
            while (g_variant_iter_next(&iter, "(&s&s)", &type, &id)) {
                if (g_strcmp0(type, "ibus") == 0) {
                    engines.emplace_back(id);
                }
            }
        }
        g_variant_unref(sources);
        g_object_unref(settings);
    }
    g_settings_schema_unref(schema);
    return engines;
}

} // namespace wordprocessor
