"""Tonpara itself, running in a session: started with the session's
environment, read through its accessibility tree, and watched as it ends."""

import os
import shutil
import subprocess
import time

from .accessibility import Window
from .poll import Failure
from .processes import descendants, state_of

# A sound server address where none listens: the program plays nothing and
# reaches no server of the developer's, unless the session runs one.
SILENT = "unix:/nonexistent/tonpara-silent"


def instrumented(path):
    """Whether the program at `path` is a sanitizer build, which runs several
    times slower than the program as shipped."""
    linked = subprocess.run(["ldd", path], capture_output=True, text=True).stdout
    return any(runtime in linked for runtime in ("libasan.so", "libtsan.so", "libubsan.so"))


class Program:
    def __init__(self, session, path, args=(), env=None, ready=True):
        self.session = session
        path = os.path.abspath(path)  # the program runs in a folder of its own
        if session.user is not None:
            # The build tree may sit in a folder the ordinary user cannot
            # enter; the program links nothing of ours dynamically.
            copy = session.path("tonpara")
            if not os.path.exists(copy):
                shutil.copy(path, copy)
            path = copy
        program_env = dict(session.env)
        program_env.update({
            # Qt's accessibility bridge otherwise waits for a screen reader
            # to ask for it through the session's settings.
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "PULSE_SERVER": session.sound.address if session.sound else SILENT,
        })
        if session.display_kind == "x11":
            program_env["QT_QPA_PLATFORM"] = "xcb"
        program_env.update(env or {})
        self.instrumented = instrumented(path)
        self.process = session.spawn([path, *args], env=program_env, log="program")
        self.pid = self.process.pid
        self.window = None
        if ready:
            self.wait_ready()

    def wait_ready(self, limit=60.0):
        """Until the window is active and its first activation has drawn the
        index-finger region's first task key. Generous: a start on a machine
        busy compiling can take many seconds."""
        try:
            self.window = Window(self.pid, limit)
            self.window.wait_active(limit)
            self.window.wait_captions(limit, statictext47="R")
        except Failure as failure:
            raise Failure(f"the program did not come up: {failure}\n{self.log()}") from None

    def log(self):
        return self.session.tail("program")

    def running(self):
        return self.process.poll() is None

    def x_window(self):
        """The X window id of the program's shown window."""
        found = self.session.xdotool("search", "--sync", "--onlyvisible", "--pid", str(self.pid))
        return found.split()[0]

    def click(self, name, role=None):
        """Clicks the centre of the named control, as a learner does."""
        self.session.click_at(*self.window.centre(self.window.named(name, role)))

    def wait_gone(self, since, limit):
        """Waits until the process has ended, `limit` seconds after the
        moment `since` at most; returns the seconds from `since` to the end
        seen, or None while it still runs. The ended process is reaped here
        at once, so it cannot linger as a zombie of ours."""
        deadline = since + limit
        while self.process.poll() is None:
            if time.monotonic() >= deadline:
                return None
            time.sleep(0.002)
        return time.monotonic() - since

    def leftovers(self):
        """Descriptions of what remains of the program: the process itself,
        alive or a zombie, and any process in its group."""
        left = []
        if state_of(self.pid) is not None:
            left.append(f"process {self.pid} in state {state_of(self.pid)}")
        for pid in descendants():
            try:
                if pid != self.pid and os.getpgid(pid) == self.pid:
                    left.append(f"process {pid} of its group in state {state_of(pid)}")
            except ProcessLookupError:
                pass
        return left

    def expect_clean_exit(self, after, limit=10.0):
        """Fails unless the program ends within `limit` seconds with exit
        code 0 and leaves nothing behind."""
        if self.wait_gone(time.monotonic(), limit) is None:
            raise Failure(f"still running {limit:g} s after {after}")
        if self.process.returncode != 0:
            raise Failure(f"exit code {self.process.returncode} after {after}:\n{self.log()}")
        if self.leftovers():
            raise Failure(f"left behind after {after}: {'; '.join(self.leftovers())}")

    def kill(self):
        """Ends the program at once, whatever state it is in."""
        self.session.stop(self.process, grace=0)

    def signal(self, number):
        os.kill(self.pid, number)


