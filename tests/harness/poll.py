"""The one way the end-to-end tests wait: poll a condition until it holds,
with a generous limit for a machine that is busy compiling."""

import time

from .processes import Missing

LIMIT = 30.0  # seconds for any one condition unless told otherwise
STEP = 0.05


class Failure(Exception):
    """A test's assertion that did not hold; the message says what was seen."""


def wait_for(what, probe, limit=LIMIT):
    """Polls probe() until it returns something true, and returns that. An
    exception from the probe counts as "not yet" (the accessibility tree
    changes under the reader); the last one seen is reported on time-out."""
    deadline = time.monotonic() + limit
    last = None
    while True:
        try:
            last = probe()
            if last:
                return last
        except Missing:
            raise  # never comes, however long one waits
        except Exception as error:  # noqa: BLE001 - reported below if it persists
            last = error
        if time.monotonic() >= deadline:
            raise Failure(f"{what}: not within {limit:g} s (last seen: {last!r})")
        time.sleep(STEP)


def stays(what, probe, seconds):
    """Fails as soon as probe() is false during the next `seconds`."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if not probe():
            raise Failure(f"{what}: changed")
        time.sleep(STEP)
