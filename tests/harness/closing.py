"""Closing always closes: the one measure of a close, shared by the tests
that close the program under what a desktop service does."""

import time

from .accessibility import Role
from .poll import Failure

LIMIT = 1.0  # seconds from the close to the process gone
# A sanitizer build runs several times slower than the program as shipped;
# there the close path is checked for what the sanitizer sees, within a
# bound to match, and the 1 s bound belongs to the ordinary build.
INSTRUMENTED_LIMIT = 3.0
WATCH = 10.0  # how long a close that overran is watched before it is ended


def closes(program, what, close):
    """Runs close() and fails unless the program is gone within LIMIT of it
    (INSTRUMENTED_LIMIT for a sanitizer build), reaped and leaving nothing of
    its own behind; returns the seconds it took."""
    start = time.monotonic()
    close()
    took = program.wait_gone(start, WATCH)
    if took is None:
        program.kill()
        raise Failure(f"{what}: still running {WATCH:g} s later")
    print(f"{what}: gone after {took * 1000:.0f} ms")
    left = program.leftovers()
    if left:
        raise Failure(f"{what}: left behind {'; '.join(left)}")
    limit = INSTRUMENTED_LIMIT if program.instrumented else LIMIT
    if took > limit:
        raise Failure(f"{what}: gone only after {took * 1000:.0f} ms, over {limit * 1000:.0f} ms")
    return took


def close_button(session, program):
    """閉じる with the pointer already on it, so the measured time holds the
    click alone."""
    button = program.window.named("閉じる", Role.PUSH_BUTTON)
    x, y = program.window.centre(button)
    session.xdotool("mousemove", "--sync", str(x), str(y))
    return lambda: session.xdotool("click", "1")
