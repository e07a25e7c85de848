/*
 * Collects the ids of the desktop's "ibus" input sources, in their stored order, through GIO
 * loaded at run time. With no GIO, no default schema source, no installed schema or no "sources"
 * key, the list is empty.
 */
#include "platform/inputmethod/DesktopInputSources.h"

#include "platform/inputmethod/Gio.h"

namespace platform {

std::vector<std::string> desktopIBusEngines() {
    std::vector<std::string> engines;
    const Gio* g = gio();
    if (g == nullptr) {
        return engines;
    }
    GSettingsSchemaSource* source = g->schemaSourceGetDefault();
    if (source == nullptr) {
        return engines;
    }
    // Looked up first: a GSettings made for a schema that is not installed
    // aborts the program.
    GSettingsSchema* schema =
        g->schemaSourceLookup(source, "org.gnome.desktop.input-sources", TRUE);
    if (schema == nullptr) {
        return engines;
    }
    if (g->schemaHasKey(schema, "sources")) {
        GSettings* settings = g->settingsNewFull(schema, nullptr, nullptr);
        GVariant* sources = g->settingsGetValue(settings, "sources");
        // A value of any other type is skipped whole, and then no engines are read.
        if (g_variant_is_of_type(sources, G_VARIANT_TYPE("a(ss)"))) {
            GVariantIter iter;
            const gchar* type = nullptr;
            const gchar* id = nullptr;
            g_variant_iter_init(&iter, sources);
            // The "&s" format lends strings owned by `sources`, so each id is copied before the
            // variant is released below.
            while (g_variant_iter_next(&iter, "(&s&s)", &type, &id)) {
                if (g_strcmp0(type, "ibus") == 0) {
                    engines.emplace_back(id);
                }
            }
        }
        g_variant_unref(sources);
        g->objectUnref(settings);
    }
    g->schemaUnref(schema);
    return engines;
}

} // namespace platform
