"""A private desktop session for one end-to-end test, or for a C++ test or
benchmark (serve.py): an X server (Xvfb), a Wayland compositor (headless
sway) or no display, a D-Bus session bus with the accessibility bus on it
(unless told not to), and on demand a sound server, an input method and
the program itself; optionally all of it as an ordinary user.

    with Session() as session:            # X, buses
        program = session.start_program(path)
        ...

Leaving the block ends everything the session started and waits for every
descendant, orphans included (see processes.py); so does a TERM, HUP or INT
sent to the test, which ends it as a failure.
"""

import os
import pwd
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from . import environment
from .accessibility import PLACES
from .poll import Failure, wait_for
from .processes import Processes, become_subreaper
from .program import Program
from .sound import SERVERS, Recorder

# sway refuses to run as root, and so does Mozc's server: such a session runs
# every process of its own as this user, made on first use.
ORDINARY_USER = "tonpara-e2e"

# A session bus that also lets root in, so a test running as root can read
# the accessibility tree of a session that runs as the ordinary user.
_BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <include>/usr/share/dbus-1/session.conf</include>
  <policy context="default"><allow user="root"/></policy>
</busconfig>
"""


SANITIZER_REPORT = re.compile(r"WARNING: ThreadSanitizer|ERROR: AddressSanitizer|"
                              r"ERROR: LeakSanitizer|runtime error: ")


class Interrupted(Exception):
    """The test was sent a signal that ends it."""


def ordinary_user():
    """The ordinary user the sessions run as when asked to, made if missing.
    Tests may start at the same time, so a user made meanwhile by another is
    as good."""
    for _ in range(50):
        try:
            return pwd.getpwnam(ORDINARY_USER)
        except KeyError:
            pass
        subprocess.run(["useradd", "--system", "--user-group", "--no-create-home",
                        "--home-dir", "/nonexistent", "--shell", "/usr/sbin/nologin",
                        ORDINARY_USER], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(0.1)
    raise Failure(f"cannot make the user {ORDINARY_USER}")


class Session:
    def __init__(self, display="x11", as_user=False, screen=(1024, 768), name="e2e", buses=True,
                 home=None):
        if display not in ("x11", "wayland", "none"):
            raise ValueError(f"no display of kind {display}")
        self.display_kind = display
        # sway refuses root, so a Wayland session as root runs as the user.
        self.as_user = as_user or (display == "wayland" and os.geteuid() == 0)
        self.screen = screen
        self.name = name
        self.buses = buses
        # A home kept from one session to the next (a benchmark's peer that
        # has done its first run there), instead of a fresh one.
        self.home = home
        self.processes = Processes()
        self.user = None
        self.dir = None
        self.env = None
        self.sound = None
        self.programs = []
        self._mapped = set()  # characters given a key of their own (X)
        self._saved_handlers = {}

    # -- life cycle ---------------------------------------------------------

    def __enter__(self):
        become_subreaper()
        for number in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
            self._saved_handlers[number] = signal.signal(number, self._interrupted)
        try:
            self._start()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, kind, error, _trace):
        if kind is not None and issubclass(kind, (Failure, Interrupted)):
            self._describe_programs()
        report = self.close()
        if kind is None and report:
            raise Failure(f"the program printed a sanitizer report ({report})")
        return False

    def _describe_programs(self):
        """What a failing test's programs showed and printed, for its log."""
        for program in self.programs:
            if program.running() and program.window is not None:
                try:
                    shown = program.window.captions(list(PLACES))
                    print("the window shows:", ", ".join(
                        f"{name}={value}" for name, value in shown.items() if value is not None),
                        file=sys.stderr)
                except Exception as error:  # noqa: BLE001 - a diagnosis only
                    print(f"the window could not be read: {error}", file=sys.stderr)
        log = self.tail("program")
        if log:
            print(f"--- the program's output\n{log}", file=sys.stderr)

    def _interrupted(self, number, _frame):
        raise Interrupted(f"ended by {signal.Signals(number).name}")

    def _start(self):
        self._prepare()
        if self.display_kind == "x11":
            self._start_x()
        elif self.display_kind == "wayland":
            self._start_sway()
        if self.buses:
            self._start_buses()

    def _prepare(self):
        """The session's folder, its home and runtime folder, and its
        scrubbed environment."""
        self.dir = tempfile.mkdtemp(prefix=f"tonpara-{self.name}-")
        os.chmod(self.dir, 0o755)
        home, runtime = self.home or self.path("home"), self.path("runtime")
        os.makedirs(home, exist_ok=self.home is not None)
        os.makedirs(runtime, mode=0o700)
        os.makedirs(self.path("cwd"))
        if self.as_user and os.geteuid() == 0:
            self.user = ordinary_user()
            for folder in (home, runtime, self.path("cwd")):
                os.chown(folder, self.user.pw_uid, self.user.pw_gid)
        self.env = environment.scrubbed(os.environ, home, runtime)
        # This process reads the accessibility tree of the session, and its
        # helpers (xdotool, pactl) run in it, so it leaves the desktop it was
        # started from as well.
        for name in environment.LEAKS:
            os.environ.pop(name, None)

    def close(self):
        """Stops every process of the session and removes its folder.
        Returns the first sanitizer report the program printed, if any."""
        # A second signal must not cut the teardown short and leave
        # processes behind.
        for number in self._saved_handlers:
            signal.signal(number, signal.SIG_IGN)
        report = None
        try:
            self.processes.stop_all()
        finally:
            for number, handler in self._saved_handlers.items():
                signal.signal(number, handler)
            self._saved_handlers.clear()
            if self.dir is not None:
                report = self._sanitizer_report()
                shutil.rmtree(self.dir, ignore_errors=True)
        return report

    def _sanitizer_report(self):
        """Under the sanitizer presets the program runs instrumented. A report
        halts it, which fails a test that comes after; one printed after the
        last check, or at exit, is seen only here, once the program's whole
        output is in."""
        try:
            with open(self.path("program.log"), errors="replace") as log:
                found = SANITIZER_REPORT.search(log.read())
        except OSError:
            return None
        return found.group(0) if found else None

    # -- helpers ------------------------------------------------------------

    def path(self, *parts):
        return os.path.join(self.dir, *parts)

    def own(self, folder):
        """Hands a folder the test made in the session over to the session's
        user, when it runs as one."""
        if self.user is not None:
            for top, dirs, files in os.walk(folder):
                for name in [top] + [os.path.join(top, n) for n in dirs + files]:
                    os.chown(name, self.user.pw_uid, self.user.pw_gid)

    def spawn(self, argv, env=None, log=None, **kwargs):
        """Starts a process in the session. Its output goes to the log
        named `log` (by default after the program) in the session folder,
        unless stdout or stderr say otherwise."""
        name = log or os.path.basename(argv[0])
        with open(self.path(f"{name}.log"), "ab") as output:
            kwargs.setdefault("stdout", output)
            kwargs.setdefault("stderr", output)
            return self.processes.spawn(argv, env=env or self.env, user=self.user,
                                        cwd=kwargs.pop("cwd", self.path("cwd")), **kwargs)

    def run(self, argv, env=None, timeout=30, input=None):
        """Runs a command in the session to its end; returns the completed
        process with its output as text."""
        return self.processes.run(argv, env=env or self.env, user=self.user, timeout=timeout,
                                  cwd=self.path("cwd"), input=input)

    def stop(self, process, grace=3.0):
        self.processes.stop(process, grace)

    def tail(self, name, lines=40):
        try:
            with open(self.path(f"{name}.log"), errors="replace") as log:
                return "".join(log.readlines()[-lines:])
        except OSError:
            return ""

    # -- display ------------------------------------------------------------

    def _start_x(self):
        read, write = os.pipe()
        width, height = self.screen
        # -noreset: by default the server resets when its last client
        # leaves, and a client connecting during the reset is refused.
        self.spawn(["Xvfb", "-displayfd", str(write), "-screen", "0", f"{width}x{height}x24",
                    "-nolisten", "tcp", "-noreset"], pass_fds=(write,))
        os.close(write)
        number = b""
        deadline = time.monotonic() + 30
        while not number.endswith(b"\n") and time.monotonic() < deadline:
            chunk = os.read(read, 16)
            if not chunk:
                break
            number += chunk
        os.close(read)
        if not number.strip():
            raise Failure(f"Xvfb did not start: {self.tail('Xvfb')}")
        self.env["DISPLAY"] = ":" + number.decode().strip()
        os.environ["DISPLAY"] = self.env["DISPLAY"]
        # The drill counts auto-repeated key-downs.
        self.run(["xset", "r", "on"]).check_returncode()

    def _start_sway(self):
        runtime = self.env["XDG_RUNTIME_DIR"]
        config = self.path("sway.conf")
        width, height = self.screen
        with open(config, "w") as f:
            f.write(f"xwayland disable\noutput HEADLESS-1 resolution {width}x{height}\n")
        env = dict(self.env, WLR_BACKENDS="headless", WLR_LIBINPUT_NO_DEVICES="1",
                   WLR_RENDERER="pixman")
        self.spawn(["sway", "-c", config], env=env)

        def ready():
            names = os.listdir(runtime)
            sockets = [n for n in names if n.startswith("wayland-") and not n.endswith(".lock")]
            ipc = [n for n in names if n.startswith("sway-ipc.") and n.endswith(".sock")]
            return (sockets[0], os.path.join(runtime, ipc[0])) if sockets and ipc else None

        socket, self.sway_ipc = wait_for("sway's sockets", ready)
        self.env.update({"WAYLAND_DISPLAY": socket, "XDG_SESSION_TYPE": "wayland"})
        os.environ.update({"WAYLAND_DISPLAY": socket, "XDG_RUNTIME_DIR": runtime})

    def swaymsg(self, *args):
        return self.run(["swaymsg", "-s", self.sway_ipc, *args])

    # -- buses --------------------------------------------------------------

    def _start_buses(self, bus_config=_BUS_CONFIG, accessibility=True):
        """The session bus of configuration `bus_config` (its text), and the
        accessibility bus on it unless told otherwise."""
        config = self.path("session-bus.conf")
        with open(config, "w") as f:
            f.write(bus_config)
        read, write = os.pipe()
        self.spawn(["dbus-daemon", f"--config-file={config}", "--nofork", "--nopidfile",
                    f"--print-address={write}"], pass_fds=(write,))
        os.close(write)
        with os.fdopen(read) as reader:
            address = reader.readline().strip()
        if not address:
            raise Failure(f"the session bus did not start: {self.tail('dbus-daemon')}")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = address
        if not accessibility:
            return
        # The accessibility bus of this session, which the program's toolkit
        # registers its window with and the reader reads it from.
        self.spawn(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
        wait_for("the accessibility bus", lambda: self.run(
            ["gdbus", "call", "--session", "-d", "org.a11y.Bus", "-o", "/org/a11y/bus",
             "-m", "org.a11y.Bus.GetAddress"]).returncode == 0)

    # -- sound ----------------------------------------------------------------

    def start_sound(self, kind):
        """Starts a sound server ("pulseaudio" or "pipewire") that the
        programs started from now on play to."""
        self.sound = SERVERS[kind](self)
        return self.sound

    def record(self, path=None):
        """Records the sound server's null sink into a file."""
        return Recorder(self.sound, path or self.path("monitor.raw"))

    # -- the program --------------------------------------------------------

    def start_program(self, path, *args, env=None, ready=True):
        program = Program(self, path, args, env or {}, ready)
        self.programs.append(program)
        return program

    # -- input --------------------------------------------------------------

    def xdotool(self, *args):
        result = self.run(["xdotool", *args])
        if result.returncode != 0:
            raise Failure(f"xdotool {' '.join(args)}: {result.stderr.strip()}")
        return result.stdout

    def key(self, *names):
        if self.display_kind == "wayland":
            # wtype sends a keymap of its own before its keys; a key that
            # follows it at once can reach a Qt client before the keymap does
            # and is lost, so it waits first.
            for name in names:
                self.run(["wtype", "-s", "400", name]).check_returncode()
        else:
            self.xdotool("key", "--delay", "40", *names)

    def type(self, text):
        self._map_characters(text)
        self.xdotool("type", "--delay", "40", text)

    def _map_characters(self, text):
        """Gives each character of `text` that no key makes (Japanese) a
        spare key of its own, for the rest of the session. xdotool would map
        it onto a scratch key only while it types it, and a client, which
        reads the whole keymap afresh when told that it changed, may read it
        after the next change: the character then comes out as another."""
        missing = [c for c in dict.fromkeys(text) if not c.isascii() and c not in self._mapped]
        if not missing or self.display_kind != "x11":
            return
        spare = [int(code) for code in re.findall(r"^keycode\s+(\d+) =\s*$",
                                                  self.run(["xmodmap", "-pke"]).stdout, re.M)]
        if len(spare) < len(missing):
            raise Failure(f"no spare keys left for {''.join(missing)!r}")
        expressions = []
        for code, character in zip(spare, missing):
            expressions += ["-e", f"keycode {code} = U{ord(character):04X}"]
        self.run(["xmodmap", *expressions]).check_returncode()
        self._mapped.update(missing)

    def click_at(self, x, y):
        self.xdotool("mousemove", "--sync", str(x), str(y), "click", "1")

    # -- the screen (X) -----------------------------------------------------

    def snapshot(self, path, crop=None):
        """A picture of the screen, or of the part `crop` ("WxH+X+Y")."""
        argv = ["import", "-window", "root"]
        if crop:
            argv += ["-crop", crop, "+repage"]
        self.run(argv + [path]).check_returncode()

    def colour_at(self, x, y):
        """The colour on screen at x,y as #rrggbb."""
        out = self.run(["import", "-window", "root", "-crop", f"1x1+{x}+{y}", "-depth", "8",
                        "txt:-"]).stdout
        found = re.search(r"#[0-9A-Fa-f]{6}", out)
        return found.group(0).lower() if found else None
