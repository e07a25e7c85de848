"""The one reader of the program's window through its accessibility tree
(AT-SPI, through GObject's Atspi bindings), as a screen reader reads it.

A control's caption is its accessible name. Qt 6.4 publishes no accessible
id (the object name) over AT-SPI, so a label the drill writes is found by
its stored place: the showing label whose top-left corner lies where the
stored form puts it, relative to the window. A mirrored or moved layout
therefore finds nothing, and says so. Controls with a caption of their own
(buttons, radio buttons) are found by name and role.

libatspi keeps its first connection to the accessibility bus for the life
of the process, so one process reads one desktop session: the session sets
DISPLAY and DBUS_SESSION_BUS_ADDRESS in this process before the first read.
"""

import re

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

from .poll import Failure, wait_for  # noqa: E402

Role = Atspi.Role
State = Atspi.StateType

# Top-left corners inside the window's client surface of the labels the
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
EDITOR_ROLES = (Role.TEXT, Role.PARAGRAPH, Role.DOCUMENT_TEXT)


class Window:
    """The program's window, found by the program's process id once it has
    registered with the accessibility bus."""

    def __init__(self, pid, limit=60.0):
        self.pid = pid
        self.frame = wait_for(f"an accessible window of process {pid}", self._find_frame, limit)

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

    def showing(self):
        """Every showing node below the window, depth first in tree order."""
        self.frame.clear_cache()
        stack = [self.frame]
        while stack:
            node = stack.pop()
            children = []
            for i in range(node.get_child_count()):
                child = node.get_child_at_index(i)
                if child is not None and child.get_state_set().contains(State.SHOWING):
                    children.append(child)
            for child in children:
                yield child
            stack.extend(reversed(children))

    def find(self, name=None, role=None, state=None):
        """The first showing node with that name, role (one or a tuple) and
        state; None when there is none."""
        roles = role if isinstance(role, tuple) else (role,)
        for node in self.showing():
            try:
                if ((name is None or node.get_name() == name)
                        and (role is None or node.get_role() in roles)
                        and (state is None or node.get_state_set().contains(state))):
                    return node
            except GLib.Error:
                continue  # a node that went away while we walked
        return None

    def named(self, name, role=None, limit=30.0):
        return wait_for(f"{name!r} shown", lambda: self.find(name, role), limit)

    def editor(self, limit=30.0):
        return wait_for("the editor shown", lambda: self.find(None, EDITOR_ROLES, State.EDITABLE),
                        limit)

    @staticmethod
    def text(node):
        return Atspi.Text.get_text(node, 0, -1)

    @staticmethod
    def has(node, state):
        node.clear_cache()
        return node.get_state_set().contains(state)

    def origin(self):
        box = self.frame.get_extents(Atspi.CoordType.SCREEN)
        return box.x, box.y

    @staticmethod
    def corner(node):
        """The top-left corner of a node on the screen."""
        box = node.get_extents(Atspi.CoordType.SCREEN)
        return box.x, box.y

    @staticmethod
    def centre(node):
        box = node.get_extents(Atspi.CoordType.SCREEN)
        return box.x + box.width // 2, box.y + box.height // 2

    def captions(self, names):
        """The caption of each named label; None for one not showing."""
        unknown = [name for name in names if name not in PLACES]
        if unknown:
            raise KeyError(f"no stored place known for {', '.join(unknown)}")
        left, top = self.origin()
        at_place = {}
        for node in self.showing():
            if node.get_role() != Role.LABEL:
                continue
            box = node.get_extents(Atspi.CoordType.SCREEN)
            if box.width > 0 and box.height > 0:
                at_place.setdefault((box.x - left, box.y - top), node)
        result = {}
        for name in names:
            node = at_place.get(PLACES[name])
            result[name] = node.get_name() if node is not None else None
        return result

    def caption(self, name):
        return self.captions([name])[name]

    def wait_captions(self, limit=20.0, **expected):
        """Waits until every named label shows its caption (a string, or a
        compiled pattern that must match it in full); returns what they show
        then. On time-out the failure says what each showed last."""
        shown = {}

        def probe():
            shown.update(self.captions(list(expected)))
            return all(matches(want, shown[name]) for name, want in expected.items())

        try:
            wait_for("captions", probe, limit)
        except Failure:
            raise Failure(describe_mismatch(expected, shown)) from None
        return dict(shown)

    def is_active(self):
        try:
            return self.has(self.frame, State.ACTIVE)
        except GLib.Error:
            return False

    def wait_active(self, limit=60.0):
        wait_for("the window active", self.is_active, limit)


def matches(want, have):
    if have is None:
        return False
    if isinstance(want, re.Pattern):
        return want.fullmatch(have) is not None
    return have == str(want)


def describe_mismatch(expected, shown):
    parts = []
    for name, want in expected.items():
        have = shown.get(name)
        if not matches(want, have):
            have_text = "nothing showing at its place" if have is None else repr(have)
            want_text = f"/{want.pattern}/" if isinstance(want, re.Pattern) else repr(str(want))
            parts.append(f"{name} shows {have_text}, not {want_text}")
    return "; ".join(parts) or "every caption as expected"
