#!/usr/bin/python3
"""Reads the running Tonpara window through its accessibility tree (AT-SPI),
as a screen reader does. The end-to-end scripts call it as a command; Python
tests can import it.

    atspi.py --pid PID wait NAME=CAPTION NAME~REGEX ... [--timeout S]
        until every named control shows its caption, or one that the
        regular expression matches in full (exit 1 on time-out)
    atspi.py --pid PID get NAME ...    the captions, one "NAME=CAPTION" a line
    atspi.py --pid PID active          until the window is the active one

A control's caption is its accessible name. Qt 6.4 exposes no accessible id
(the object name) over AT-SPI, so a control is found by its stored place:
the showing control whose top-left corner lies where the stored form puts
it. A mirrored or moved layout therefore finds nothing, and says so.

libatspi (under pyatspi too) keeps its first connection to the accessibility
bus for the whole process, so one process serves one X session. Run it with
the same DISPLAY and DBUS_SESSION_BUS_ADDRESS as the program, under the
system's /usr/bin/python3 (python3-pyatspi brings its Atspi bindings).
"""

import argparse
import re
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

# Top-left corners inside the window's client surface of the controls the
# tests read: the stored place plus those of the panels that hold them.
PLACES = {
    "statictext47": (86, 63),  # task cell
    "statictext50": (339, 63),  # pressed-key cell
    "StaticText51": (74, 189),  # region hint line
    # Panel9, the statistics panel, at 566,342
    "StaticText55": (566 + 42, 342 + 10),  # elapsed minutes
    "StaticText56": (566 + 86, 342 + 10),  # elapsed seconds
    "Label4": (566 + 64, 342 + 32),  # key-downs
    "StaticText57": (566 + 64, 342 + 54),  # hits
    "Label6": (566 + 64, 342 + 80),  # accuracy
    # Panel10, the time-trial panel, at 566,342; Panel11 at 3,3 and Panel12
    # at 74,3 inside it
    "Label14": (566 + 67, 342 + 54),  # key-downs
    "StaticText61": (566 + 67, 342 + 77),  # hits
    "Label15": (566 + 3 + 3, 342 + 3 + 26),  # trial minutes
    "Label18": (566 + 74 + 3, 342 + 3 + 26),  # seconds left
}

APPLICATION_TITLE = "Tonpara"


class NotFound(Exception):
    pass


class Window:
    """The program's window, found by the program's process id."""

    def __init__(self, pid, timeout=30.0):
        self.pid = pid
        deadline = time.monotonic() + timeout
        while True:
            self.frame = self._find_frame()
            if self.frame is not None:
                return
            if time.monotonic() > deadline:
                raise NotFound(f"no accessible window of process {pid}")
            time.sleep(0.1)

    def _find_frame(self):
        desktop = Atspi.get_desktop(0)
        desktop.clear_cache()
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            try:
                if app is None or app.get_process_id() != self.pid:
                    continue
                for j in range(app.get_child_count()):
                    frame = app.get_child_at_index(j)
                    if frame is not None and frame.get_name() == APPLICATION_TITLE:
                        return frame
            except GLib.Error:
                continue  # an application that has just gone away
        return None

    def _showing_labels(self):
        """Every showing control under the window, with its top-left corner
        relative to the window."""
        self.frame.clear_cache()
        origin = self.frame.get_extents(Atspi.CoordType.SCREEN)
        found = []
        stack = [self.frame]
        while stack:
            node = stack.pop()
            for i in range(node.get_child_count()):
                child = node.get_child_at_index(i)
                if child is None:
                    continue
                states = child.get_state_set()
                if not states.contains(Atspi.StateType.SHOWING):
                    continue
                stack.append(child)
                box = child.get_extents(Atspi.CoordType.SCREEN)
                if box.width > 0 and box.height > 0:
                    found.append(((box.x - origin.x, box.y - origin.y), child))
        return found

    def captions(self, names):
        """The caption of each named control; None for one not showing."""
        at_place = {}
        for place, node in self._showing_labels():
            if node.get_role() == Atspi.Role.LABEL:
                at_place.setdefault(place, node)
        result = {}
        for name in names:
            if name not in PLACES:
                raise KeyError(f"no stored place known for {name}")
            node = at_place.get(PLACES[name])
            result[name] = node.get_name() if node is not None else None
        return result

    def caption(self, name):
        return self.captions([name])[name]

    def wait_for(self, expected, timeout=20.0):
        """Waits until every control in `expected` shows its caption (a
        string, or a compiled pattern that must match it in full); returns
        what they show then, or raises TimeoutError with what they showed
        last."""
        deadline = time.monotonic() + timeout
        shown = {}
        while True:
            try:
                shown = self.captions(list(expected))
            except GLib.Error:
                pass  # a call that timed out on a busy machine: ask again
            if shown and all(matches(want, shown[name]) for name, want in expected.items()):
                return shown
            if time.monotonic() > deadline:
                raise TimeoutError(describe_mismatch(expected, shown))
            time.sleep(0.05)

    def is_active(self):
        self.frame.clear_cache()
        try:
            return self.frame.get_state_set().contains(Atspi.StateType.ACTIVE)
        except GLib.Error:
            return False

    def wait_until_active(self, timeout=20.0):
        deadline = time.monotonic() + timeout
        while not self.is_active():
            if time.monotonic() > deadline:
                raise TimeoutError("the window never became active")
            time.sleep(0.05)


def matches(want, have):
    if have is None:
        return False
    if isinstance(want, re.Pattern):
        return want.fullmatch(have) is not None
    return have == want


def describe_mismatch(expected, shown):
    parts = []
    for name, want in expected.items():
        have = shown.get(name)
        if not matches(want, have):
            have_text = "nothing showing at its place" if have is None else repr(have)
            want_text = f"/{want.pattern}/" if isinstance(want, re.Pattern) else repr(want)
            parts.append(f"{name} shows {have_text}, not {want_text}")
    return "; ".join(parts)


def parse_condition(item):
    """NAME=CAPTION or NAME~REGEX, whichever sign comes first."""
    cut = min((i for i in (item.find("="), item.find("~")) if i > 0), default=-1)
    if cut < 0:
        raise ValueError(f"not NAME=CAPTION nor NAME~REGEX: {item}")
    name, sign, rest = item[:cut], item[cut], item[cut + 1 :]
    return name, re.compile(rest) if sign == "~" else rest


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--pid", type=int, required=True)
    parser.add_argument("--timeout", type=float, default=20.0)
    parser.add_argument("command", choices=["wait", "get", "active"])
    parser.add_argument("items", nargs="*")
    args = parser.parse_args(argv)

    try:
        window = Window(args.pid, timeout=args.timeout)
        if args.command == "wait":
            expected = dict(parse_condition(item) for item in args.items)
            window.wait_for(expected, timeout=args.timeout)
        elif args.command == "get":
            names = args.items or list(PLACES)
            # A control that is not showing prints its name alone.
            for name, value in window.captions(names).items():
                print(name if value is None else f"{name}={value}")
        else:
            window.wait_until_active(timeout=args.timeout)
    except (NotFound, TimeoutError, KeyError, ValueError, re.error) as error:
        print(f"atspi: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
