"""The one desktop-session harness of the end-to-end tests: displays (Xvfb
or headless sway), buses, sound servers and input methods, the program, the
reader of its accessibility tree, one way of waiting, one scrubbed
environment, and teardown that reaps every child. Shell scripts use it
through `python3 tests/harness run ...` (see __main__.py)."""

from .accessibility import PLACES, Role, State, Window
from .poll import LIMIT, Failure, stays, wait_for
from .processes import descendants, state_of
from .program import SILENT, Program
from .runner import main
from .session import Interrupted, Session

__all__ = [
    "Failure", "Interrupted", "LIMIT", "PLACES", "Program", "Role", "SILENT", "Session", "State",
    "Window", "descendants", "main", "stays", "state_of", "wait_for",
]
