#!/usr/bin/python3
"""A real one-minute time trial on a private X server, in real time: pick the
time-trial mode with the mouse, start the countdown with a key, watch it
count down once a second and end at "0" in a yellow window, then see that a
key after time-up changes nothing on screen and the time-trial reset brings
the teal back and a full minute with it. Takes a little over a minute. The
window is read through its accessibility tree, its colour from the screen.

    trial.py <path to tonpara>
"""

import re
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1]))
from harness import Failure, Session, main, wait_for  # noqa: E402

TEAL, YELLOW = "#008080", "#ffff00"
# A spot of the window's own surface, below the controls.
SURFACE = (300, 540)


def test(program_path):
    with Session(name="trial") as session:
        program = session.start_program(program_path)
        window = program.window
        left, top = window.origin()

        def click(x, y):
            session.click_at(left + x, top + y)

        def colour():
            return session.colour_at(left + SURFACE[0], top + SURFACE[1])

        def colour_becomes(want, what):
            try:
                wait_for(what, lambda: colour() == want, 5)
            except Failure:
                raise Failure(f"{what}: the window is {colour()}") from None

        # "タイムトライアル" is the second item of the mode selector at 568,224
        # (137 × 105): click on its radio button.
        click(568 + 14, 224 + 55)
        window.wait_captions(Label18=0, Label15=1, Label14=0, StaticText61=0)
        if colour() != TEAL:
            raise Failure(f"window not teal: {colour()}")

        # Give the focus back to the window so the radio button does not take
        # the key; the key preview sees it either way.
        click(*SURFACE)
        # The mode switch stopped the countdown: it still shows "0".
        if window.caption("Label18") != "0":
            raise Failure("the countdown runs before the first key")
        start = time.monotonic()
        session.key("q")
        window.wait_captions(Label14=1)
        # Polling may miss a given second on a busy machine, so wait for
        # ranges.
        window.wait_captions(5, Label18=re.compile("5[0-9]"))
        window.wait_captions(40, Label18=re.compile("[1-2]?[0-9]|30"))
        print(f"counting down: {window.caption('Label18')} s left after "
              f"{(time.monotonic() - start) * 1000:.0f} ms")
        window.wait_captions(40, Label18=0)
        elapsed = time.monotonic() - start
        colour_becomes(YELLOW, "the window yellow at time-up")
        print(f"time-up after {elapsed * 1000:.0f} ms, window yellow")
        if not 59 <= elapsed < 75:
            raise Failure(f"a one-minute trial took {elapsed * 1000:.0f} ms")

        # A key after time-up counts and restarts the clock, whose next tick
        # is another time-up: still "0", still yellow, never negative.
        session.key("q")
        window.wait_captions(Label14=2)
        time.sleep(1.6)
        if window.caption("Label18") != "0" or colour() != YELLOW:
            raise Failure("after time-up a key changed the display")

        # The time-trial reset label "リセット" (Label17 at 43,106 in Panel10 at
        # 566,342).
        click(566 + 43 + 28, 342 + 106 + 9)
        window.wait_captions(Label14=0, StaticText61=0, Label18=0)
        colour_becomes(TEAL, "the window teal after the reset")
        print("reset: window teal again, counters 0")

        # The reset also rewound the countdown: the next key starts a full
        # minute.
        click(*SURFACE)
        session.key("q")
        window.wait_captions(5, Label14=1, Label18=re.compile("5[0-9]"))
        print("after the reset a key starts a full minute again")


if __name__ == "__main__":
    sys.exit(main(test, *sys.argv[1:2]))
