#!/usr/bin/python3
"""The word-processor pane as a learner uses it, end to end: the real program
on a private X server and a private D-Bus session, real clicks and key presses
(xdotool), the editor's text read back through the accessibility tree
(AT-SPI). One scenario per run, since pyatspi keeps its first connection to
the accessibility bus for the life of the process:

  wp_e2e.py TONPARA focus   typing survives clicks on passive controls
  wp_e2e.py TONPARA fcitx   a real fcitx5 with Anthy switches on
  wp_e2e.py TONPARA ibus    a real ibus-daemon with Anthy switches on

Every wait is for a condition, with a generous limit for a loaded machine.
"""
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

LIMIT = 30  # seconds for any one condition

# Under the sanitizer presets the program runs instrumented. A report halts
# it, which fails the scenario if it comes mid-way; one that comes after the
# last check would go unseen without a look at the log.
SANITIZER_REPORT = re.compile(r"WARNING: ThreadSanitizer|ERROR: AddressSanitizer|runtime error: ")


class Failure(Exception):
    pass


def wait_for(what, probe, limit=LIMIT):
    """Polls probe() until it returns something true; returns that."""
    deadline = time.monotonic() + limit
    last = None
    while time.monotonic() < deadline:
        try:
            last = probe()
        except Exception as error:  # the tree may be changing under us
            last = error
        if last and not isinstance(last, Exception):
            return last
        time.sleep(0.05)
    raise Failure(f"{what}: never happened (last seen: {last!r})")


def stays(what, probe, seconds):
    """Fails if probe() is false at any point during the next seconds."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if not probe():
            raise Failure(f"{what}: changed")
        time.sleep(0.05)


class Session:
    """A private X server, session bus and home, and the processes in them."""

    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="tonpara-wp-")
        self.processes = []
        home = os.path.join(self.dir, "home")
        runtime = os.path.join(self.dir, "run")
        os.makedirs(home)
        os.makedirs(runtime, mode=0o700)
        self.env = dict(os.environ)
        for leak in ("DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "IBUS_ADDRESS",
                     "IBUS_ADDRESS_FILE", "WAYLAND_DISPLAY", "QT_IM_MODULE", "XMODIFIERS",
                     "GTK_IM_MODULE"):
            self.env.pop(leak, None)
        self.env.update({
            "HOME": home,
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_CACHE_HOME": os.path.join(home, ".cache"),
            "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
            "XDG_RUNTIME_DIR": runtime,
            "LANG": "C.UTF-8",
        })
        self._start_x()
        self._start_bus()

    def spawn(self, argv, **kwargs):
        process = subprocess.Popen(argv, env=kwargs.pop("env", self.env),
                                   stdout=kwargs.pop("stdout", subprocess.DEVNULL),
                                   stderr=kwargs.pop("stderr", subprocess.DEVNULL),
                                   start_new_session=True, **kwargs)
        self.processes.append(process)
        return process

    def run(self, argv, **kwargs):
        return subprocess.run(argv, env=self.env, capture_output=True, text=True,
                              timeout=LIMIT, **kwargs)

    def _start_x(self):
        read, write = os.pipe()
        self.spawn(["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24",
                    "-nolisten", "tcp", "-noreset"], pass_fds=(write,))
        os.close(write)
        number = b""
        deadline = time.monotonic() + LIMIT
        while not number.endswith(b"\n") and time.monotonic() < deadline:
            chunk = os.read(read, 16)
            if not chunk:
                break
            number += chunk
        os.close(read)
        if not number.strip():
            raise Failure("Xvfb did not start")
        self.env["DISPLAY"] = ":" + number.decode().strip()

    def _start_bus(self):
        bus = self.spawn(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                         stdout=subprocess.PIPE)
        address = bus.stdout.readline().decode().strip()
        if not address:
            raise Failure("no session bus")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        # The accessibility bus of this session, and its registry.
        self.spawn(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
        wait_for("accessibility bus", lambda: self.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
             "org.a11y.Bus.GetAddress"]).returncode == 0)
        os.environ.update({k: self.env[k] for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS")})

    def close(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                try:
                    os.killpg(process.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
        for process in self.processes:
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, signal.SIGKILL)
        shutil.rmtree(self.dir, ignore_errors=True)


class Window:
    """The running program, seen through AT-SPI and driven through xdotool."""

    def __init__(self, session, program, extra_env=None):
        self.session = session
        env = dict(session.env)
        env.update({"QT_QPA_PLATFORM": "xcb", "PULSE_SERVER": "unix:/nonexistent/tonpara-silent",
                    "QT_ACCESSIBILITY": "1", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
        env.update(extra_env or {})
        self.log = open(os.path.join(session.dir, "program.log"), "w")
        self.process = session.spawn([program], env=env, stderr=self.log, stdout=self.log)
        import pyatspi  # only now: the accessibility bus of this session is up
        self.pyatspi = pyatspi
        self.app = wait_for("the program in the accessibility tree", self._find_app)
        wait_for("the window", lambda: self.find(lambda a: a.getRoleName() == "frame"))

    def _find_app(self):
        desktop = self.pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.get_process_id() == self.process.pid:
                return app
        return None

    def find(self, match, root=None):
        """The first showing accessible below root for which match() holds."""
        stack = [root or self.app]
        while stack:
            node = stack.pop()
            if node is None:
                continue
            try:
                showing = node.getState().contains(self.pyatspi.STATE_SHOWING)
                if node is not self.app and showing and match(node):
                    return node
                stack.extend(node.getChildAtIndex(i) for i in reversed(range(node.childCount)))
            except Exception:
                continue
        return None

    def named(self, name, role=None):
        return wait_for(f"'{name}' shown", lambda: self.find(
            lambda a: a.name == name and (role is None or a.getRoleName() == role)))

    def editor(self):
        return wait_for("the editor shown", lambda: self.find(
            lambda a: a.getRoleName() in ("text", "paragraph", "document text") and
            a.getState().contains(self.pyatspi.STATE_EDITABLE)))

    def text(self):
        text = self.editor().queryText()
        return text.getText(0, -1)

    def centre(self, accessible):
        box = accessible.queryComponent().getExtents(self.pyatspi.DESKTOP_COORDS)
        return box.x + box.width // 2, box.y + box.height // 2

    def click_at(self, x, y):
        self.session.run(["xdotool", "mousemove", "--sync", str(x), str(y), "click", "1"])

    def click(self, accessible):
        self.click_at(*self.centre(accessible))

    def type(self, text):
        self.session.run(["xdotool", "type", "--delay", "40", text])

    def keys(self, *names):
        for name in names:
            self.session.run(["xdotool", "key", "--delay", "40", name])

    def has_focus(self, accessible):
        return accessible.getState().contains(self.pyatspi.STATE_FOCUSED)

    def mode(self, caption):
        """Chooses a mode on the mode selector, as a learner clicks it."""
        button = self.named(caption, "radio button")
        self.click(button)
        wait_for(f"mode '{caption}' chosen",
                 lambda: button.getState().contains(self.pyatspi.STATE_CHECKED))

    def word_processor(self):
        self.mode("ワープロ")
        editor = self.editor()
        self.click(editor)
        wait_for("the editor focused", lambda: self.has_focus(editor))
        return editor

    def expect_text(self, expected):
        try:
            wait_for(f"editor holding {expected!r}", lambda: self.text() == expected)
        except Failure as failure:
            raise Failure(f"{failure}; it holds {self.text()!r}") from None


def client_origin(window, editor):
    # The editor stands at (14, 58) in the window's client area.
    box = editor.queryComponent().getExtents(window.pyatspi.DESKTOP_COORDS)
    return box.x - 14, box.y - 58


def scenario_focus(session, program):
    window = Window(session, program)
    # At start the window itself holds the focus, also after a click on the
    # picture: arrow keys move no selection.
    shown = window.named("表示する", "radio button")
    hidden = window.named("表示しない", "radio button")
    checked = window.pyatspi.STATE_CHECKED
    window.click(window.named("課題キー"))
    window.keys("Down", "Down")
    stays("the keyboard selector at 表示する", lambda: shown.getState().contains(checked) and
          not hidden.getState().contains(checked), 1)

    editor = window.word_processor()
    x0, y0 = client_origin(window, editor)
    # Points in client coordinates on controls that take no focus.
    passive = [
        ("mascot picture", 637, 85),
        ("word-processor notice", 120, 458),
        ("button panel between its buttons", 638, 398),
        ("window background", 40, 30),
        ("mode selector's frame", 571, 326),
    ]
    window.type("start ")
    expected = "start "
    window.expect_text(expected)
    for what, x, y in passive:
        window.click_at(x0 + x, y0 + y)
        window.type(f"{what.split()[0]} ")
        expected += f"{what.split()[0]} "
        try:
            window.expect_text(expected)
        except Failure as failure:
            raise Failure(f"after a click on the {what}: {failure}") from None


def japanese_round(window, so_far):
    """Types 'nihongo', Space, Enter into the editor and expects 日本語."""
    window.type("nihongo")
    window.keys("space", "Return")
    window.expect_text(so_far + "日本語")
    return so_far + "日本語"


def leave_and_come_back(window, on, before_click=lambda: None):
    window.mode("標準")
    window.mode("ワープロ")
    editor = window.editor()
    before_click()
    window.click(editor)
    wait_for("the editor focused again", lambda: window.has_focus(editor))
    wait_for("Japanese input still on", on)
    return editor


def scenario_fcitx(session, program):
    profile = os.path.join(session.env["XDG_CONFIG_HOME"], "fcitx5", "profile")
    os.makedirs(os.path.dirname(profile))
    with open(profile, "w") as f:
        f.write("[Groups/0]\nName=Default\nDefault Layout=us\nDefaultIM=anthy\n\n"
                "[Groups/0/Items/0]\nName=keyboard-us\nLayout=\n\n"
                "[Groups/0/Items/1]\nName=anthy\nLayout=\n\n"
                "[GroupOrder]\n0=Default\n")
    session.spawn(["fcitx5", "--disable=notificationitem,classicui,kimpanel"])
    wait_for("fcitx5 on the bus",
             lambda: session.run(["fcitx5-remote"]).stdout.strip() in ("0", "1", "2"))

    def on():
        return session.run(["fcitx5-remote"]).stdout.strip() == "2"

    window = Window(session, program, {"QT_IM_MODULE": "fcitx"})
    window.word_processor()
    wait_for("fcitx5 switched on by the click into the editor", on)
    text = japanese_round(window, "")
    leave_and_come_back(window, on)
    print("editor:", japanese_round(window, text))


def ibus_call(session, *args):
    address = session.run(["ibus", "address"]).stdout.strip()
    return session.run(["gdbus", "call", "--address", address, *args])


def ibus_engine(session):
    reply = ibus_call(session, "-d", "org.freedesktop.IBus", "-o", "/org/freedesktop/IBus",
                      "-m", "org.freedesktop.DBus.Properties.Get", "org.freedesktop.IBus",
                      "GlobalEngine").stdout
    found = re.search(r"'IBusEngineDesc', @a\{sv\} \{\}, '([^']*)'", reply)
    return found.group(1) if found else None


class AnthyModes:
    """Anthy's input mode as it announces it on the IBus bus: the label of its
    "InputMode" property reads "Input mode (あ)" in hiragana."""

    LABEL = re.compile(r"'InputMode', uint32 \d+, <\('IBusText', @a\{sv\} \{\}, "
                       r"'Input mode \(([^)]*)\)'")

    def __init__(self, session):
        self.path = os.path.join(session.dir, "anthy-signals")
        address = session.run(["ibus", "address"]).stdout.strip()
        # Line-buffered, so every signal is in the file as it comes.
        session.spawn(["stdbuf", "-oL", "gdbus", "monitor", "--address", address,
                       "--dest", "org.freedesktop.IBus.Anthy"], stdout=open(self.path, "w"))

        self.seen = 0

    def labels(self):
        with open(self.path) as f:
            return self.LABEL.findall(f.read())

    def forget(self):
        """From now on only modes announced after this call count."""
        self.seen = len(self.labels())

    def current(self):
        labels = self.labels()[self.seen:]
        return labels[-1] if labels else None

    def switch_to_latin(self, session):
        """The learner's own switch to Latin, as Anthy's menu does it."""
        with open(self.path) as f:
            paths = re.findall(r"^(/\S+): org\.freedesktop\.IBus\.Engine\.", f.read(), re.M)
        if not paths:
            raise Failure("no Anthy engine seen")
        self.forget()
        ibus_call(session, "-d", "org.freedesktop.IBus.Anthy", "-o", paths[-1], "-m",
                  "org.freedesktop.IBus.Engine.PropertyActivate", "InputMode.Latin",
                  "1").check_returncode()
        wait_for("Anthy in Latin", lambda: self.current() == "_A")


def set_ibus_engines(session, names):
    listed = ", ".join(f"'{n}'" for n in names)
    result = ibus_call(session, "-d", "org.freedesktop.IBus.Config",
                       "-o", "/org/freedesktop/IBus/Config",
                       "-m", "org.freedesktop.IBus.Config.SetValue", "general",
                       "preload-engines", f"<[{listed}]>")
    return result.returncode == 0


def set_desktop_sources(session, sources):
    """The desktop's input sources, as GNOME keeps them."""
    listed = ", ".join(f"('{kind}', '{name}')" for kind, name in sources)
    session.run(["gsettings", "set", "org.gnome.desktop.input-sources", "sources",
                 f"[{listed}]"]).check_returncode()


def scenario_ibus(session, program):
    # The Anthy engine is a Python program of Debian's own Python.
    session.env["PATH"] = "/usr/bin:" + session.env.get("PATH", "")
    # GNOME's settings store, in this session's own home and bus.
    session.env["GSETTINGS_BACKEND"] = "dconf"
    set_desktop_sources(session, [("xkb", "us")])
    # Anthy starts in the mode it was left in; this learner left it in Latin.
    session.run(["gsettings", "set", "org.freedesktop.ibus.engine.anthy.common", "input-mode",
                 "3"]).check_returncode()
    session.spawn(["ibus-daemon", "--replace", "--panel=disable", "--xim=false",
                   "--config=/usr/libexec/ibus-memconf"])
    wait_for("ibus-daemon and its config",
             lambda: set_ibus_engines(session, ["xkb:us::eng"]))
    # A desktop starts with the first configured engine.
    wait_for("the keyboard engine chosen", lambda: ibus_call(
        session, "-d", "org.freedesktop.IBus", "-o", "/org/freedesktop/IBus", "-m",
        "org.freedesktop.IBus.SetGlobalEngine", "xkb:us::eng").returncode == 0)

    modes = AnthyModes(session)

    window = Window(session, program, {"QT_IM_MODULE": "ibus"})
    mode_button = window.named("ワープロ", "radio button")

    # Without a Japanese engine among the learner's engines nothing changes.
    editor = window.word_processor()
    window.type("abc")
    window.expect_text("abc")
    stays("the keyboard engine without Japanese configured",
          lambda: ibus_engine(session) == "xkb:us::eng", 2)

    # Each switch announces the mode again, also where it was hiragana
    # already, and throws away what was being composed; so typing waits for
    # the announcement that follows the click.
    def on():
        return ibus_engine(session) == "anthy" and modes.current() == "あ"

    # With Anthy configured, the next focus-in of the editor switches to it.
    if not set_ibus_engines(session, ["xkb:us::eng", "anthy"]):
        raise Failure("could not configure the engines")
    window.click(mode_button)
    wait_for("the editor unfocused", lambda: not window.has_focus(editor))
    window.click(editor)
    wait_for("IBus switched to Anthy by the click into the editor", on)
    text = japanese_round(window, "abc")
    editor = leave_and_come_back(window, on, modes.forget)
    text = japanese_round(window, text)

    # On GNOME the engines are the desktop's input sources, not IBus's own
    # setting. The learner switches Anthy to Latin and back to the keyboard
    # meanwhile.
    modes.switch_to_latin(session)
    set_ibus_engines(session, ["xkb:us::eng"])
    set_desktop_sources(session, [("xkb", "us"), ("ibus", "anthy")])
    window.click(mode_button)
    wait_for("the editor unfocused", lambda: not window.has_focus(editor))
    ibus_call(session, "-d", "org.freedesktop.IBus", "-o", "/org/freedesktop/IBus", "-m",
              "org.freedesktop.IBus.SetGlobalEngine", "xkb:us::eng").check_returncode()
    wait_for("the keyboard engine back", lambda: ibus_engine(session) == "xkb:us::eng")
    modes.forget()
    window.click(editor)
    wait_for("IBus switched to the desktop's Anthy by the click into the editor", on)
    print("editor:", japanese_round(window, text))


def main():
    program, scenario = sys.argv[1], sys.argv[2]
    session = Session()
    try:
        {"focus": scenario_focus, "fcitx": scenario_fcitx,
         "ibus": scenario_ibus}[scenario](session, program)
        with open(os.path.join(session.dir, "program.log"), errors="replace") as log:
            report = SANITIZER_REPORT.search(log.read())
        if report:
            raise Failure(f"the program printed a sanitizer report ({report.group(0)})")
        print(f"PASS {scenario}")
        if os.environ.get("TONPARA_WP_SCREENSHOT"):
            session.run(["import", "-window", "root", os.environ["TONPARA_WP_SCREENSHOT"]])
        return 0
    except Failure as failure:
        print(f"FAIL {scenario}: {failure}", file=sys.stderr)
        for name in ("program.log", "anthy-signals"):
            path = os.path.join(session.dir, name)
            if os.path.exists(path):
                lines = open(path).read().splitlines()[-60:]
                sys.stderr.write(f"--- {name}\n" + "".join(l[:160] + "\n" for l in lines))
        if os.environ.get("TONPARA_WP_SCREENSHOT"):
            session.run(["import", "-window", "root", os.environ["TONPARA_WP_SCREENSHOT"]])
        return 1
    finally:
        session.close()


if __name__ == "__main__":
    sys.exit(main())
