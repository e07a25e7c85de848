"""The X clipboard as the end-to-end tests see it: a clipboard manager of
the tests' own, and a fresh reader of the clipboard.

The manager speaks the ClipboardManager convention and saves only when
asked: it owns the selection CLIPBOARD_MANAGER, and a client leaving with
the clipboard asks it to convert that selection to SAVE_TARGETS. It then
fetches the clipboard's TARGETS and its text (UTF8_STRING) from the owner,
takes the clipboard over, serves the text to whoever asks, and answers the
client with a SelectionNotify. Told to stay "silent", it notes the request
and never answers; a test freezes it with SIGSTOP. It prints one JSON line
per event to its log ("asked", "saved" with the text, "failed"), which the
test reads.

    manager = ClipboardManager(session, "saves")
    ...
    manager.saved()          # the texts it saved so far
    read_clipboard()         # the text on CLIPBOARD now, as a paste gets it

Run as a program, this file is the manager: clipboard.py saves|silent.
"""

import json
import os
import select
import signal
import sys
import time

from Xlib import X, Xatom, display
from Xlib.protocol import event

from .poll import Failure, wait_for

MODES = ("saves", "silent")


class _Atoms:
    def __init__(self, connection):
        for name in ("CLIPBOARD_MANAGER", "SAVE_TARGETS", "CLIPBOARD", "TARGETS", "UTF8_STRING",
                     "TONPARA_TEST_FETCHED", "TONPARA_TEST_READ"):
            setattr(self, name, connection.intern_atom(name))


def _id(resource):
    """A window's id, whether the library gives the window or its id."""
    return getattr(resource, "id", resource)


def _events(connection, timeout=None):
    """The connection's events, until `timeout` seconds have passed (for
    ever when None)."""
    deadline = None if timeout is None else time.monotonic() + timeout
    while True:
        while connection.pending_events():
            yield connection.next_event()
        left = None if deadline is None else deadline - time.monotonic()
        if left is not None and left <= 0:
            return
        select.select([connection.fileno()], [], [], left)
        # Reading is what makes the library see what arrived.
        connection.pending_events()


def read_clipboard(timeout=5.0):
    """The text on CLIPBOARD, asked for as UTF8_STRING by a client of its
    own, as a paste asks; None when there is no owner or it gives none."""
    connection = display.Display()
    try:
        atoms = _Atoms(connection)
        window = connection.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
        if connection.get_selection_owner(atoms.CLIPBOARD) == X.NONE:
            return None
        window.convert_selection(atoms.CLIPBOARD, atoms.UTF8_STRING, atoms.TONPARA_TEST_READ,
                                 X.CurrentTime)
        connection.flush()
        for answer in _events(connection, timeout):
            if answer.type == X.SelectionNotify and _id(answer.requestor) == window.id:
                if answer.property == X.NONE:
                    return None
                value = window.get_full_property(atoms.TONPARA_TEST_READ, X.AnyPropertyType)
                return None if value is None else bytes(value.value).decode("utf-8")
        raise Failure(f"the clipboard's owner did not answer within {timeout:g} s")
    finally:
        connection.close()


def manager_present():
    connection = display.Display()
    try:
        return connection.get_selection_owner(_Atoms(connection).CLIPBOARD_MANAGER) != X.NONE
    finally:
        connection.close()


class ClipboardManager:
    """The manager as a process of the session, so that it can be frozen."""

    def __init__(self, session, mode):
        if mode not in MODES:
            raise ValueError(f"no manager mode {mode}")
        self.session = session
        here = os.path.dirname(os.path.abspath(__file__))
        self.process = session.spawn(
            [sys.executable, "-c",
             "import sys; sys.path.insert(0, sys.argv[1]); "
             "from harness.clipboard import serve; serve(sys.argv[2])",
             os.path.dirname(here), mode], log="clipboard-manager")
        wait_for("the clipboard manager up", manager_present)

    def reports(self):
        """What it printed so far, one dict a line."""
        lines = self.session.tail("clipboard-manager", lines=1000).splitlines()
        return [json.loads(line) for line in lines if line.startswith("{")]

    def asked(self):
        return sum(1 for report in self.reports() if report["event"] == "asked")

    def saved(self):
        return [report["text"] for report in self.reports() if report["event"] == "saved"]

    def freeze(self):
        self.process.send_signal(signal.SIGSTOP)

    def thaw(self):
        self.process.send_signal(signal.SIGCONT)


# -- the manager itself -------------------------------------------------------

def _report(**fields):
    print(json.dumps(fields, ensure_ascii=False), flush=True)


class _Manager:
    def __init__(self, mode):
        self.mode = mode
        self.connection = display.Display()
        self.atoms = _Atoms(self.connection)
        self.window = self.connection.screen().root.create_window(0, 0, 1, 1, 0,
                                                                  X.CopyFromParent)
        self.request = None  # the client's save request under way
        self.text = None  # what it saved and now serves on CLIPBOARD

    def run(self):
        self.window.set_selection_owner(self.atoms.CLIPBOARD_MANAGER, X.CurrentTime)
        self.connection.flush()
        for happened in _events(self.connection):
            if happened.type == X.SelectionRequest:
                self.on_request(happened)
            elif happened.type == X.SelectionNotify and _id(happened.requestor) == self.window.id:
                self.on_fetched(happened)
            elif happened.type == X.SelectionClear and happened.atom == self.atoms.CLIPBOARD:
                self.text = None

    def on_request(self, request):
        atoms = self.atoms
        if request.selection == atoms.CLIPBOARD_MANAGER and request.target == atoms.SAVE_TARGETS:
            _report(event="asked")
            if self.mode == "silent" or self.request is not None:
                return
            self.request = request
            self.fetch(atoms.TARGETS)
        elif request.selection == atoms.CLIPBOARD and self.text is not None:
            self.serve(request)
        else:
            self.answer(request, X.NONE)

    def fetch(self, target):
        self.window.convert_selection(self.atoms.CLIPBOARD, target, self.atoms.TONPARA_TEST_FETCHED,
                                      self.request.time)
        self.connection.flush()

    def on_fetched(self, notify):
        atoms = self.atoms
        if self.request is None:
            return
        value = None
        if notify.property != X.NONE:
            value = self.window.get_full_property(atoms.TONPARA_TEST_FETCHED, X.AnyPropertyType)
            self.window.delete_property(atoms.TONPARA_TEST_FETCHED)
        if notify.target == atoms.TARGETS and value is not None \
                and atoms.UTF8_STRING in list(value.value):
            self.fetch(atoms.UTF8_STRING)
            return
        request, self.request = self.request, None
        if notify.target != atoms.UTF8_STRING or value is None:
            _report(event="failed", target=self.connection.get_atom_name(notify.target))
            self.answer(request, X.NONE)
            return
        self.text = bytes(value.value).decode("utf-8")
        self.window.set_selection_owner(atoms.CLIPBOARD, request.time)
        _report(event="saved", text=self.text)
        self.answer(request, request.property)

    def serve(self, request):
        atoms = self.atoms
        requestor = self.connection.create_resource_object("window", _id(request.requestor))
        into = request.property if request.property != X.NONE else request.target
        if request.target == atoms.TARGETS:
            requestor.change_property(into, Xatom.ATOM, 32, [atoms.TARGETS, atoms.UTF8_STRING])
        elif request.target == atoms.UTF8_STRING:
            requestor.change_property(into, atoms.UTF8_STRING, 8, self.text.encode("utf-8"))
        else:
            into = X.NONE
        self.answer(request, into)

    def answer(self, request, property):
        requestor = self.connection.create_resource_object("window", _id(request.requestor))
        requestor.send_event(event.SelectionNotify(
            time=request.time, requestor=requestor, selection=request.selection,
            target=request.target, property=property))
        self.connection.flush()


def serve(mode):
    _Manager(mode).run()
