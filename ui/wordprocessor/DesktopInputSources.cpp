#include "ui/wordprocessor/DesktopInputSources.h"

#include <dlfcn.h>
#include <gio/gio.h>

namespace wordprocessor {
namespace {

// GIO is loaded here, the first time the word processor asks, rather than
// linked: linked, it and the six libraries it needs were mapped and
// relocated at every start of the program, for a question asked only in
// word-processor mode under IBus. GLib itself is Qt's and always loaded.
struct Gio {
    decltype(&g_settings_schema_source_get_default) sourceGetDefault = nullptr;
    decltype(&g_settings_schema_source_lookup) sourceLookup = nullptr;
    decltype(&g_settings_schema_has_key) hasKey = nullptr;
    decltype(&g_settings_schema_unref) schemaUnref = nullptr;
    decltype(&g_settings_new_full) settingsNew = nullptr;
    decltype(&g_settings_get_value) getValue = nullptr;
    decltype(&g_object_unref) objectUnref = nullptr;

    bool loaded() const {
        return sourceGetDefault != nullptr && sourceLookup != nullptr && hasKey != nullptr &&
               schemaUnref != nullptr && settingsNew != nullptr && getValue != nullptr &&
               objectUnref != nullptr;
    }
};

template <class Function> void resolve(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
}

// Kept loaded for the rest of the process once found; GObject types
// registered by the library cannot be unloaded anyway.
const Gio& gio() {
    static const Gio functions = [] {
        Gio found;
        void* library = dlopen("libgio-2.0.so.0", RTLD_LAZY | RTLD_LOCAL);
        if (library == nullptr) {
            return found;
        }
        resolve(library, "g_settings_schema_source_get_default", found.sourceGetDefault);
        resolve(library, "g_settings_schema_source_lookup", found.sourceLookup);
        resolve(library, "g_settings_schema_has_key", found.hasKey);
        resolve(library, "g_settings_schema_unref", found.schemaUnref);
        resolve(library, "g_settings_new_full", found.settingsNew);
        resolve(library, "g_settings_get_value", found.getValue);
        resolve(library, "g_object_unref", found.objectUnref);
        return found;
    }();
    return functions;
}

} // namespace

QStringList desktopIBusEngines() {
    QStringList engines;
    const Gio& g = gio();
    if (!g.loaded()) {
        return engines;
    }
    GSettingsSchemaSource* source = g.sourceGetDefault();
    if (source == nullptr) {
        return engines;
    }
    // Looked up first: a GSettings made for a schema that is not installed
    // aborts the program.
    GSettingsSchema* schema = g.sourceLookup(source, "org.gnome.desktop.input-sources", TRUE);
    if (schema == nullptr) {
        return engines;
    }
    if (g.hasKey(schema, "sources")) {
        GSettings* settings = g.settingsNew(schema, nullptr, nullptr);
        GVariant* sources = g.getValue(settings, "sources");
        if (g_variant_is_of_type(sources, G_VARIANT_TYPE("a(ss)"))) {
            GVariantIter iter;
            const gchar* type = nullptr;
            const gchar* id = nullptr;
            g_variant_iter_init(&iter, sources);
            while (g_variant_iter_next(&iter, "(&s&s)", &type, &id)) {
                if (g_strcmp0(type, "ibus") == 0) {
                    engines << QString::fromUtf8(id);
                }
            }
        }
        g_variant_unref(sources);
        g.objectUnref(settings);
    }
    g.schemaUnref(schema);
    return engines;
}

} // namespace wordprocessor
