#!/usr/bin/python3
"""The word-processor pane as a learner uses it, end to end: the real program
on a private X server and a private D-Bus session (tests/harness), real
clicks and key presses (xdotool), the editor's text read back through the
accessibility tree (AT-SPI). One scenario per run, since libatspi keeps its
first connection to the accessibility bus for the life of the process:

  wp_e2e.py TONPARA focus   typing survives clicks on passive controls
  wp_e2e.py TONPARA fcitx   a real fcitx5 with Anthy switches on
  wp_e2e.py TONPARA ibus    a real ibus-daemon with Anthy switches on

Every wait is for a condition, with a generous limit for a loaded machine.
"""

import os
import re
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1]))
from harness import Failure, Role, Session, State, main, stays, wait_for  # noqa: E402
from harness.inputmethods import IBus, Fcitx5  # noqa: E402


class Pane:
    """The running program's window as the scenarios drive it."""

    def __init__(self, session, program):
        self.session = session
        self.window = program.window

    def click(self, node):
        self.session.click_at(*self.window.centre(node))

    def has_focus(self, node):
        return self.window.has(node, State.FOCUSED)

    def checked(self, node):
        return self.window.has(node, State.CHECKED)

    def text(self):
        return self.window.text(self.window.editor())

    def mode(self, caption):
        """Chooses a mode on the mode selector, as a learner clicks it."""
        button = self.window.named(caption, Role.RADIO_BUTTON)
        self.click(button)
        wait_for(f"mode '{caption}' chosen", lambda: self.checked(button))

    def word_processor(self):
        self.mode("ワープロ")
        editor = self.window.editor()
        self.click(editor)
        wait_for("the editor focused", lambda: self.has_focus(editor))
        return editor

    def expect_text(self, expected):
        try:
            wait_for(f"editor holding {expected!r}", lambda: self.text() == expected)
        except Failure as failure:
            raise Failure(f"{failure}; it holds {self.text()!r}") from None


def client_origin(pane, editor):
    # The editor stands at (14, 58) in the window's client area.
    x, y = pane.window.corner(editor)
    return x - 14, y - 58


def scenario_focus(session, program_path):
    pane = Pane(session, session.start_program(program_path))
    window = pane.window
    # At start the window itself holds the focus, also after a click on the
    # picture: arrow keys move no selection.
    shown = window.named("表示する", Role.RADIO_BUTTON)
    hidden = window.named("表示しない", Role.RADIO_BUTTON)
    pane.click(window.named("課題キー"))
    session.key("Down", "Down")
    stays("the keyboard selector at 表示する",
          lambda: pane.checked(shown) and not pane.checked(hidden), 1)

    editor = pane.word_processor()
    x0, y0 = client_origin(pane, editor)
    # Points in client coordinates on controls that take no focus.
    passive = [
        ("mascot picture", 637, 85),
        ("word-processor notice", 120, 458),
        ("button panel between its buttons", 638, 398),
        ("window background", 40, 30),
        ("mode selector's frame", 571, 326),
    ]
    session.type("start ")
    expected = "start "
    pane.expect_text(expected)
    for what, x, y in passive:
        session.click_at(x0 + x, y0 + y)
        session.type(f"{what.split()[0]} ")
        expected += f"{what.split()[0]} "
        try:
            pane.expect_text(expected)
        except Failure as failure:
            raise Failure(f"after a click on the {what}: {failure}") from None


def japanese_round(session, pane, so_far):
    """Types 'nihongo', Space, Enter into the editor and expects 日本語."""
    session.type("nihongo")
    session.key("space", "Return")
    pane.expect_text(so_far + "日本語")
    return so_far + "日本語"


def leave_and_come_back(pane, on, before_click=lambda: None):
    pane.mode("標準")
    pane.mode("ワープロ")
    editor = pane.window.editor()
    before_click()
    pane.click(editor)
    wait_for("the editor focused again", lambda: pane.has_focus(editor))
    wait_for("Japanese input still on", on)
    return editor


def scenario_fcitx(session, program_path):
    fcitx = Fcitx5(session)
    pane = Pane(session, session.start_program(program_path, env=fcitx.program_env))
    pane.word_processor()
    wait_for("fcitx5 switched on by the click into the editor", fcitx.is_on)
    text = japanese_round(session, pane, "")
    leave_and_come_back(pane, fcitx.is_on)
    print("editor:", japanese_round(session, pane, text))


class AnthyModes:
    """Anthy's input mode as it announces it on the IBus bus: the label of its
    "InputMode" property reads "Input mode (あ)" in hiragana."""

    LABEL = re.compile(r"'InputMode', uint32 \d+, <\('IBusText', @a\{sv\} \{\}, "
                       r"'Input mode \(([^)]*)\)'")

    def __init__(self, session, ibus):
        self.ibus = ibus
        self.path = session.path("anthy-signals.log")
        # Line-buffered, so every signal is in the file as it comes.
        session.spawn(["stdbuf", "-oL", "gdbus", "monitor", "--address", ibus.address(),
                       "--dest", "org.freedesktop.IBus.Anthy"], log="anthy-signals",
                      stderr=subprocess.DEVNULL)
        self.seen = 0

    def labels(self):
        with open(self.path, errors="replace") as f:
            return self.LABEL.findall(f.read())

    def forget(self):
        """From now on only modes announced after this call count."""
        self.seen = len(self.labels())

    def current(self):
        labels = self.labels()[self.seen:]
        return labels[-1] if labels else None

    def switch_to_latin(self):
        """The learner's own switch to Latin, as Anthy's menu does it."""
        with open(self.path, errors="replace") as f:
            paths = re.findall(r"^(/\S+): org\.freedesktop\.IBus\.Engine\.", f.read(), re.M)
        if not paths:
            raise Failure("no Anthy engine seen")
        self.forget()
        self.ibus.call("-d", "org.freedesktop.IBus.Anthy", "-o", paths[-1], "-m",
                       "org.freedesktop.IBus.Engine.PropertyActivate", "InputMode.Latin",
                       "1").check_returncode()
        wait_for("Anthy in Latin", lambda: self.current() == "_A")


def set_desktop_sources(session, sources):
    """The desktop's input sources, as GNOME keeps them."""
    listed = ", ".join(f"('{kind}', '{name}')" for kind, name in sources)
    session.run(["gsettings", "set", "org.gnome.desktop.input-sources", "sources",
                 f"[{listed}]"]).check_returncode()


def scenario_ibus(session, program_path):
    session.env["GSETTINGS_BACKEND"] = "dconf"
    set_desktop_sources(session, [("xkb", "us")])
    # Anthy starts in the mode it was left in; this learner left it in Latin.
    session.run(["gsettings", "set", "org.freedesktop.ibus.engine.anthy.common", "input-mode",
                 "3"]).check_returncode()
    ibus = IBus(session, ["xkb:us::eng"])
    # A desktop starts with the first configured engine.
    wait_for("the keyboard engine chosen", lambda: ibus.set_global_engine("xkb:us::eng"))

    modes = AnthyModes(session, ibus)

    pane = Pane(session, session.start_program(program_path, env=ibus.program_env))
    mode_button = pane.window.named("ワープロ", Role.RADIO_BUTTON)

    # Without a Japanese engine among the learner's engines nothing changes.
    editor = pane.word_processor()
    session.type("abc")
    pane.expect_text("abc")
    stays("the keyboard engine without Japanese configured",
          lambda: ibus.engine() == "xkb:us::eng", 2)

    # Each switch announces the mode again, also where it was hiragana
    # already, and throws away what was being composed; so typing waits for
    # the announcement that follows the click.
    def on():
        return ibus.engine() == "anthy" and modes.current() == "あ"

    # With Anthy configured, the next focus-in of the editor switches to it.
    if not ibus.set_engines(["xkb:us::eng", "anthy"]):
        raise Failure("could not configure the engines")
    pane.click(mode_button)
    wait_for("the editor unfocused", lambda: not pane.has_focus(editor))
    pane.click(editor)
    wait_for("IBus switched to Anthy by the click into the editor", on)
    text = japanese_round(session, pane, "abc")
    editor = leave_and_come_back(pane, on, modes.forget)
    text = japanese_round(session, pane, text)

    # On GNOME the engines are the desktop's input sources, not IBus's own
    # setting. The learner switches Anthy to Latin and back to the keyboard
    # meanwhile.
    modes.switch_to_latin()
    ibus.set_engines(["xkb:us::eng"])
    set_desktop_sources(session, [("xkb", "us"), ("ibus", "anthy")])
    pane.click(mode_button)
    wait_for("the editor unfocused", lambda: not pane.has_focus(editor))
    if not ibus.set_global_engine("xkb:us::eng"):
        raise Failure("could not choose the keyboard engine")
    wait_for("the keyboard engine back", lambda: ibus.engine() == "xkb:us::eng")
    modes.forget()
    pane.click(editor)
    wait_for("IBus switched to the desktop's Anthy by the click into the editor", on)
    print("editor:", japanese_round(session, pane, text))


SCENARIOS = {"focus": scenario_focus, "fcitx": scenario_fcitx, "ibus": scenario_ibus}


def test(program_path, scenario):
    with Session(name=f"wp-{scenario}") as session:
        try:
            SCENARIOS[scenario](session, program_path)
        finally:
            # A picture of the screen as the scenario left it, on request.
            if os.environ.get("TONPARA_WP_SCREENSHOT"):
                session.snapshot(os.environ["TONPARA_WP_SCREENSHOT"])


if __name__ == "__main__":
    sys.exit(main(test, *sys.argv[1:3]))
