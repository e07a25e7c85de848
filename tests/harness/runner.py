"""The entry point of each end-to-end test script: runs its body and turns
the outcome into the exit status CTest reads."""

import sys

from .poll import Failure
from .processes import Missing
from .session import Interrupted

SKIPPED = 77  # the exit status CTest reads as a skip (SKIP_RETURN_CODE)


def main(body, *args):
    """Runs body(*args); exit status 0 when it returns, 1 on a failed
    assertion or a signal, with the reason on stderr, SKIPPED when a program
    it needs is not installed."""
    try:
        body(*args)
    except Missing as missing:
        print(f"SKIPPED: {missing}")
        return SKIPPED
    except (Failure, Interrupted) as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        return 1
    print("PASS")
    return 0
