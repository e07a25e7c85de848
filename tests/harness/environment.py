"""The one environment every end-to-end test and everything it starts runs
in: a private home, XDG folders and runtime folder, and nothing inherited
that would lead a program to the developer's own desktop (display, buses,
input method, sound server) or change how Qt draws."""

import os

# Inherited variables that name a desktop's services or change how a
# toolkit behaves; none of them survives into a test.
LEAKS = (
    "DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "WAYLAND_SOCKET",
    "DBUS_SESSION_BUS_ADDRESS", "DBUS_STARTER_ADDRESS", "DBUS_STARTER_BUS_TYPE",
    "AT_SPI_BUS_ADDRESS", "NO_AT_BRIDGE",
    "IBUS_ADDRESS", "IBUS_ADDRESS_FILE", "QT_IM_MODULE", "QT_IM_MODULES", "XMODIFIERS",
    "GTK_IM_MODULE", "SDL_IM_MODULE", "CLUTTER_IM_MODULE",
    "PULSE_SERVER", "PULSE_SINK", "PULSE_SOURCE", "PULSE_COOKIE", "PULSE_RUNTIME_PATH",
    "PIPEWIRE_REMOTE", "PIPEWIRE_RUNTIME_DIR",
    "QT_QPA_PLATFORM", "QT_QPA_PLATFORMTHEME", "QT_STYLE_OVERRIDE", "QT_SCALE_FACTOR",
    "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR", "QT_ENABLE_HIGHDPI_SCALING",
    "QT_FONT_DPI", "QT_ACCESSIBILITY", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON",
    "QT_WAYLAND_SHELL_INTEGRATION", "QT_WAYLAND_DISABLE_WINDOWDECORATION",
    "XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP", "DESKTOP_SESSION",
    "XDG_SESSION_ID", "XDG_SEAT", "XDG_VTNR", "SESSION_MANAGER", "GNOME_SETUP_DISPLAY",
    "SWAYSOCK", "I3SOCK", "GSETTINGS_BACKEND", "GIO_USE_VFS",
    "LC_ALL", "LANGUAGE",
)

# The system's programs come first: IBus's Anthy engine is a program of
# Debian's own Python, which a Python of the developer's in PATH would
# shadow.
SYSTEM_PATH = "/usr/bin:/bin:/usr/sbin:/sbin"


def scrubbed(base, home, runtime):
    """The environment `base` without its leaks, with `home` as HOME and the
    XDG folders inside it, and `runtime` as XDG_RUNTIME_DIR."""
    env = {name: value for name, value in base.items() if name not in LEAKS}
    env.update({
        "HOME": home,
        "XDG_CONFIG_HOME": os.path.join(home, ".config"),
        "XDG_CACHE_HOME": os.path.join(home, ".cache"),
        "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
        "XDG_STATE_HOME": os.path.join(home, ".local", "state"),
        "XDG_RUNTIME_DIR": runtime,
        "LANG": "C.UTF-8",
        "PATH": SYSTEM_PATH + (":" + base["PATH"] if base.get("PATH") else ""),
    })
    return env
