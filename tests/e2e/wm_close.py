#!/usr/bin/python3
"""Closing through a window manager on a private X server, while the drill
clock runs: Alt+F4 (the window manager's own key binding) and the close
request that a title bar's close box and a task bar send
(_NET_CLOSE_WINDOW, which the manager turns into WM_DELETE_WINDOW), and
Close in the window menu. Each must end the program at once with exit code
0. The window is read through its accessibility tree.

    wm_close.py <path to tonpara>
"""

import re
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1]))
from harness import Failure, Session, main, wait_for  # noqa: E402


def visible_top_levels(session):
    return len(session.run(["xdotool", "search", "--maxdepth", "1", "--onlyvisible", "--name",
                            ""]).stdout.split())


def managed_window(session):
    """The active window once the manager has mapped and focused the
    program's; Qt's top level is the managed one, whichever window a search
    finds."""
    active = session.run(["xdotool", "getactivewindow"]).stdout.strip()
    if active and session.run(["xdotool", "getwindowname", active]).stdout.strip() == "Tonpara":
        return active
    return None


def run_and_close(session, program_path, how):
    program = session.start_program(program_path)
    # The window manager maps and focuses the window after the program has;
    # a key sent before the manager reports it active would go elsewhere.
    managed = wait_for("the window active under the window manager",
                       lambda: managed_window(session), 10)
    session.key("r")
    # The key-down is counted and the elapsed clock ticks.
    program.window.wait_captions(Label4=1)
    program.window.wait_captions(StaticText56=re.compile("[1-9][0-9]?"))
    if how == "alt-f4":
        session.key("alt+F4")
    elif how == "close-request":
        session.run(["wmctrl", "-i", "-c", managed]).check_returncode()
    else:
        # The window menu (openbox's client menu on Alt+Space), then its
        # Close entry by its key letter once the menu is on screen; a "c" that
        # reached the program instead would only count as a miss.
        before = visible_top_levels(session)
        session.key("alt+space")
        try:
            wait_for("the window menu", lambda: visible_top_levels(session) > before, 10)
        except Failure:
            raise Failure("the window menu did not open") from None
        session.key("c")
    program.expect_clean_exit(how)
    print(f"{how} with the clock running: exit code 0")


def test(program_path):
    with Session(name="wm-close") as session:
        # openbox's stock configuration binds Alt+F4 to Close and focuses new
        # windows.
        session.spawn(["openbox", "--config-file", "/etc/xdg/openbox/rc.xml"])
        try:
            wait_for("the window manager", lambda: session.run(["wmctrl", "-m"]).returncode == 0,
                     10)
        except Failure:
            raise Failure(f"the window manager did not start: {session.tail('openbox')}") from None
        for how in ("alt-f4", "close-request", "window-menu"):
            run_and_close(session, program_path, how)


if __name__ == "__main__":
    sys.exit(main(test, *sys.argv[1:2]))
