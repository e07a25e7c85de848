"""Starting, stopping and reaping every process a test starts.

The test's own process becomes a child subreaper: a service's helper that
outlives its parent (at-spi2-registryd after the accessibility bus, a
daemon's forked child) is handed to us rather than to process 1, which in a
container may never reap it. At the end every process started here is ended
by its process group, and every descendant, orphaned or not, is ended and
waited for, so a test leaves neither a live process nor a zombie behind.
"""

import ctypes
import os
import shutil
import signal
import subprocess
import time

_PR_SET_CHILD_SUBREAPER = 36


class Missing(Exception):
    """A program the test would start is not installed: the test cannot run,
    which it reports as skipped rather than failed or passed."""


def become_subreaper():
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.prctl(_PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
        errno = ctypes.get_errno()
        raise OSError(errno, f"prctl(PR_SET_CHILD_SUBREAPER): {os.strerror(errno)}")


def _parent_of(pid):
    try:
        with open(f"/proc/{pid}/stat", "rb") as stat:
            # The command name may hold spaces and parentheses: the fields
            # after it start behind the last ")".
            fields = stat.read().rsplit(b")", 1)[1].split()
        return int(fields[1])
    except (OSError, IndexError, ValueError):
        return None


def descendants(root=None):
    """Process ids below `root` (this process by default), zombies included."""
    root = os.getpid() if root is None else root
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            parent = _parent_of(int(entry))
            if parent is not None:
                children.setdefault(parent, []).append(int(entry))
    found, stack = [], [root]
    while stack:
        for child in children.get(stack.pop(), []):
            found.append(child)
            stack.append(child)
    return found


def state_of(pid):
    """The one-letter state of a process ("Z" for a zombie), or None when
    there is no such process."""
    try:
        with open(f"/proc/{pid}/stat", "rb") as stat:
            return stat.read().rsplit(b")", 1)[1].split()[0].decode()
    except (OSError, IndexError):
        return None


def _signal(pid, number):
    try:
        os.kill(pid, number)
    except ProcessLookupError:
        pass


def _signal_group(pgid, number):
    try:
        os.killpg(pgid, number)
    except (ProcessLookupError, PermissionError):
        pass


def reap_children():
    """Waits for every child that has ended, without blocking; returns how
    many there were."""
    count = 0
    while True:
        try:
            pid, _ = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            return count
        if pid == 0:
            return count
        count += 1


class Processes:
    """The processes a test starts, each in a process group of its own, so
    that ending one ends whatever it started too."""

    def __init__(self):
        self._started = []

    def spawn(self, argv, *, env, user=None, cwd=None, stdin=subprocess.DEVNULL,
              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, pass_fds=()):
        for program in ("setpriv", argv[0]):
            if not shutil.which(program, path=env.get("PATH", os.defpath)):
                raise Missing(f"{program} is not installed")
        # Should the test itself be killed (a time-out), each process it
        # started is killed with it rather than left running for good.
        process = subprocess.Popen(["setpriv", "--pdeathsig", "KILL", "--", *argv], env=env,
                                   cwd=cwd, stdin=stdin, stdout=stdout,
                                   stderr=stderr, pass_fds=pass_fds, start_new_session=True,
                                   **_credentials(user))
        self._started.append(process)
        return process

    def run(self, argv, *, env, user=None, timeout=30, cwd=None, input=None):
        """Runs a command to its end; its output as text. A command that
        overruns is ended with its process group."""
        process = self.spawn(argv, env=env, user=user, cwd=cwd,
                             stdin=subprocess.PIPE if input is not None else subprocess.DEVNULL,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        try:
            out, err = process.communicate(input=input.encode() if input else None,
                                           timeout=timeout)
        except subprocess.TimeoutExpired:
            _signal_group(process.pid, signal.SIGKILL)
            out, err = process.communicate()
        finally:
            self._started.remove(process)
        return subprocess.CompletedProcess(argv, process.returncode, out.decode(errors="replace"),
                                           err.decode(errors="replace"))

    def stop(self, process, grace=3.0):
        """Ends a process and its group: CONT (a frozen one must be able to
        act on TERM), TERM, then KILL after `grace` seconds; waits for it."""
        if process.poll() is None:
            _signal_group(process.pid, signal.SIGCONT)
            _signal_group(process.pid, signal.SIGTERM)
            try:
                process.wait(timeout=grace)
            except subprocess.TimeoutExpired:
                _signal_group(process.pid, signal.SIGKILL)
                process.wait()
        # The group may outlive its leader.
        _signal_group(process.pid, signal.SIGKILL)
        if process in self._started:
            self._started.remove(process)

    def stop_all(self, grace=3.0):
        """Ends everything started here, latest first, then every
        descendant left (orphans handed to this subreaper included), and
        waits until none is left."""
        for process in reversed(list(self._started)):
            self.stop(process, grace)
        deadline = time.monotonic() + grace
        strength = signal.SIGTERM
        while True:
            reap_children()
            below = descendants()
            if not below:
                return
            if time.monotonic() > deadline:
                strength = signal.SIGKILL
            if time.monotonic() > deadline + 10:
                raise RuntimeError(f"processes that do not end: {_describe(below)}")
            left = [pid for pid in below if state_of(pid) not in (None, "Z")]
            for pid in left:
                _signal(pid, signal.SIGCONT)
                _signal(pid, strength)
            time.sleep(0.02)


def _describe(pids):
    names = []
    for pid in pids:
        try:
            with open(f"/proc/{pid}/comm") as comm:
                names.append(f"{pid} {comm.read().strip()} ({state_of(pid)})")
        except OSError:
            names.append(str(pid))
    return ", ".join(names)


def _credentials(user):
    if user is None:
        return {}
    return {"user": user.pw_uid, "group": user.pw_gid, "extra_groups": []}
