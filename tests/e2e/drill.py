#!/usr/bin/python3
"""End to end on a private X server with real key presses: start the program
with Qt's own command-line options, which must change neither its title nor
a pixel of it (against a start without them); type the task key and see the
hit; hold the task key through auto-repeat (five trials); then click the
close button and expect exit code 0.

The window is read through its accessibility tree, as a screen reader reads
it. Auto-repeat is counted independently by xev watching the same window.

    drill.py <path to tonpara>
"""

import os
import re
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1]))
from harness import Failure, Session, main, wait_for  # noqa: E402

# The screen shows the window from -4,-4 on, with no window manager to frame
# it.
WINDOW_ON_SCREEN = "804x576+0+0"


def snapshot(session, name):
    """A picture of the window, taken again until it holds still. The
    pointer goes off the window first, so no control is hovered."""
    session.xdotool("mousemove", "1020", "764")
    path = session.path(f"{name}.png")
    again = session.path(f"{name}-again.png")
    session.snapshot(path, WINDOW_ON_SCREEN)
    for _ in range(20):
        time.sleep(0.2)
        session.snapshot(again, WINDOW_ON_SCREEN)
        if differing_pixels(session, path, again) == "0":
            return path
        os.replace(again, path)
    raise Failure("the window never held still for a picture")


def differing_pixels(session, first, second):
    # compare prints the count on stderr and exits 1 when they differ.
    return session.run(["compare", "-metric", "AE", first, second, "null:"]).stderr.strip()


def close_by_button(program):
    program.click("閉じる")
    program.expect_clean_exit("the close button")


class KeyWatch:
    """xev watching the window's key and property events. A property of the
    window set by the test marks a moment: once xev has printed the mark, it
    has printed every key event before it."""

    def __init__(self, session, window, name):
        self.session, self.window = session, window
        self.path = session.path(f"{name}.log")
        self.process = session.spawn(["xev", "-id", window, "-event", "keyboard", "-event",
                                      "property"], log=name, stderr=subprocess.DEVNULL)
        self.marks = 0

    def _text(self):
        with open(self.path, errors="replace") as log:
            return log.read()

    def mark(self):
        self.marks += 1

        def seen():
            self.session.run(["xprop", "-id", self.window, "-f", "_TONPARA_E2E_SYNC", "8s",
                              "-set", "_TONPARA_E2E_SYNC", str(self.marks)])
            return self._text().count("_TONPARA_E2E_SYNC") >= self.marks

        wait_for("xev watching the window", seen, 20)

    def presses(self):
        return len(re.findall(r"^KeyPress event", self._text(), re.M))

    def stop(self):
        self.session.stop(self.process)


def held_keys(session, program, trial):
    """N repeats and the release give N + 1 key-downs and exactly one
    judgement. The held key is the task key, so a key-up that slipped in
    among the repeats would be judged a hit while the key is still down."""
    window = program.window
    shown = window.captions(["statictext47", "Label4", "StaticText57"])
    task, keys_before, hits_before = shown["statictext47"], shown["Label4"], shown["StaticText57"]
    if not re.fullmatch(r"[A-Z]", task or ""):
        raise Failure(f"trial {trial}: task key {task!r} is no letter")
    watch = KeyWatch(session, program.x_window(), f"xev-{trial}")
    watch.mark()
    session.xdotool("keydown", task.lower())
    time.sleep(1.2)
    hits_held = window.caption("StaticText57")
    session.xdotool("keyup", task.lower())
    window.wait_captions(StaticText57=int(hits_before) + 1)
    watch.mark()
    watch.stop()
    presses = watch.presses()
    shown = window.captions(["Label4", "StaticText57"])
    downs = int(shown["Label4"]) - int(keys_before)
    print(f"trial {trial} ({task}): X server sent {presses} presses, "
          f"window counted {downs} key-downs, 1 hit")
    if presses < 3:
        raise Failure(f"trial {trial}: the key did not auto-repeat ({presses} presses)")
    if downs != presses:
        raise Failure(f"trial {trial}: {downs} key-downs for {presses} presses")
    if hits_held != hits_before:
        raise Failure(f"trial {trial}: judged while the key was held")
    if shown["StaticText57"] != str(int(hits_before) + 1):
        raise Failure(f"trial {trial}: more than one hit")


def test(program_path):
    with Session(name="drill") as session:
        # The window at start, as the command line cannot change it.
        program = session.start_program(program_path)
        plain = snapshot(session, "plain")
        close_by_button(program)

        # Qt would mirror the controls, rename the window and put it on no
        # screen at all if it read these; the program gives Qt its name alone.
        program = session.start_program(program_path, "-reverse", "-qwindowtitle", "Renamed",
                                        "-platform", "offscreen")
        title = session.xdotool("getwindowname", program.x_window()).strip()
        if title != "Tonpara":
            raise Failure(f"the window is titled {title!r}")
        changed = differing_pixels(session, plain, snapshot(session, "options"))
        if changed != "0":
            raise Failure(f"Qt's command-line options changed {changed} pixels of the window")
        print('command-line options ignored: window "Tonpara", not a pixel changed')

        # The task key, typed for real: a hit.
        session.key("r")
        program.window.wait_captions(Label4=1, StaticText57=1, Label6=100)
        print("typed R: hit, accuracy 100")

        for trial in range(1, 6):
            held_keys(session, program, trial)

        # The close button ends the program at once with exit code 0.
        close_by_button(program)
        print("closed with exit code 0")


if __name__ == "__main__":
    sys.exit(main(test, *sys.argv[1:2]))
