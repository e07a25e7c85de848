"""The entry point of each end-to-end test script: runs its body and turns
the outcome into the exit status CTest reads."""

import sys

from .poll import Failure
from .session import Interrupted


def main(body, *args):
    """Runs body(*args); exit status 0 when it returns, 1 on a failed
    assertion or a signal, with the reason on stderr."""
    try:
        body(*args)
    except (Failure, Interrupted) as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        return 1
    print("PASS")
    return 0
