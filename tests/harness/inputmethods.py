"""Input methods as a desktop runs them, each with the Anthy engine, in a
session of the harness: fcitx5 and ibus-daemon."""

import os
import re

from .poll import wait_for

FCITX_PROFILE = """[Groups/0]
Name=Default
Default Layout=us
DefaultIM=anthy

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=anthy
Layout=

[GroupOrder]
0=Default
"""


class Fcitx5:
    """fcitx5 with a group holding the US keyboard and Anthy. A program
    reaches it with QT_IM_MODULE=fcitx."""

    program_env = {"QT_IM_MODULE": "fcitx"}

    def __init__(self, session):
        self.session = session
        profile = os.path.join(session.env["XDG_CONFIG_HOME"], "fcitx5", "profile")
        os.makedirs(os.path.dirname(profile), exist_ok=True)
        with open(profile, "w") as f:
            f.write(FCITX_PROFILE)
        session.own(session.env["XDG_CONFIG_HOME"])
        self.process = session.spawn(["fcitx5", "--disable=notificationitem,classicui,kimpanel"])
        wait_for("fcitx5 on the bus", lambda: self.state() in ("0", "1", "2"))

    def state(self):
        """fcitx5-remote's answer: 1 off, 2 on."""
        return self.session.run(["fcitx5-remote"]).stdout.strip()

    def is_on(self):
        return self.state() == "2"


class IBus:
    """ibus-daemon with its in-memory configuration and GNOME's settings
    store (dconf) in the session's own home, as a desktop runs it. A program
    reaches it with QT_IM_MODULE=ibus. Given an `address`, the daemon's bus
    listens there and the session's programs find it in IBUS_ADDRESS, with
    no display to look its address up by."""

    program_env = {"QT_IM_MODULE": "ibus"}
    ENGINE = re.compile(r"'IBusEngineDesc', @a\{sv\} \{\}, '([^']*)'")

    def __init__(self, session, engines=("xkb:us::eng",), address=None):
        self.session = session
        self._address = address
        session.env["GSETTINGS_BACKEND"] = "dconf"
        argv = ["ibus-daemon", "--replace", "--panel=disable", "--xim=false",
                "--emoji-extension=disable", "--config=/usr/libexec/ibus-memconf"]
        if address:
            argv.append(f"--address={address}")
        self.process = session.spawn(argv)
        if address:
            session.env["IBUS_ADDRESS"] = address
        wait_for("ibus-daemon and its configuration", lambda: self.set_engines(engines))

    def address(self):
        if self._address:
            return self._address
        return self.session.run(["ibus", "address"]).stdout.strip()

    def call(self, *args):
        """gdbus call on the IBus bus."""
        return self.session.run(["gdbus", "call", "--address", self.address(), *args])

    def set_engines(self, names):
        """The engines IBus's own setting lists; True once IBus took them."""
        listed = ", ".join(f"'{n}'" for n in names)
        return self.call("-d", "org.freedesktop.IBus.Config", "-o", "/org/freedesktop/IBus/Config",
                         "-m", "org.freedesktop.IBus.Config.SetValue", "general",
                         "preload-engines", f"<[{listed}]>").returncode == 0

    def set_global_engine(self, name):
        return self.call("-d", "org.freedesktop.IBus", "-o", "/org/freedesktop/IBus", "-m",
                         "org.freedesktop.IBus.SetGlobalEngine", name).returncode == 0

    def engine(self):
        """The name of the engine in use, None when IBus names none."""
        reply = self.call("-d", "org.freedesktop.IBus", "-o", "/org/freedesktop/IBus", "-m",
                          "org.freedesktop.DBus.Properties.Get", "org.freedesktop.IBus",
                          "GlobalEngine").stdout
        found = self.ENGINE.search(reply)
        return found.group(1) if found else None

    def daemon_pid(self):
        return self.process.pid
