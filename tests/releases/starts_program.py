#!/usr/bin/python3
"""The README's run command, run inside a fresh Debian tree:

    starts_program.py TREE CLONE

starts an X session of the harness here, outside the tree, and runs
`scripts/run` in the clone CLONE (a path inside TREE) through chroot. The
command installs the run set, builds the program and starts it; the program
must show its window on the session's X server (active, the first task key
drawn, read through the accessibility tree), take a hit on that key and
close on 閉じる with exit status 0. A picture of the window goes beside the
tree's log.

This machine's /tmp, which holds the session's folder (its runtime folder
and home) and the session bus's socket, is mounted on the tree's /tmp, so
the program in the tree finds the session's buses where the session says
they are. The caller runs this in a mount
namespace of its own."""

import os
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1]))
from harness import Failure, Role, Session, main  # noqa: E402

# Installing the run set and building the program on two cores.
BUILD_LIMIT = 1800.0


def starts(session, tree, clone):
    subprocess.run(["mount", "--bind", "/tmp", os.path.join(tree, "tmp")], check=True)
    wrapper = session.path("run-in-tree")
    with open(wrapper, "w") as f:
        f.write(f"#!/bin/sh\nexec chroot {tree} /bin/sh -c 'cd {clone} && exec scripts/run'\n")
    os.chmod(wrapper, 0o755)

    started = time.monotonic()
    program = session.start_program(wrapper, ready=False)
    program.wait_ready(BUILD_LIMIT)
    print(f"starts_program: built and shown after {time.monotonic() - started:.0f} s")
    window = program.window
    session.snapshot(os.path.join(os.path.dirname(tree), os.path.basename(tree) + "-window.png"))

    session.key("r")
    window.wait_captions(30, Label4="1", StaticText57="1")
    button = window.named("閉じる", Role.PUSH_BUTTON)
    session.click_at(*window.centre(button))
    if program.wait_gone(time.monotonic(), 10) is None:
        raise Failure("still running 10 s after 閉じる")
    if program.process.returncode != 0:
        raise Failure(f"exit code {program.process.returncode} after 閉じる:\n{program.log()}")
    # The command also installed packages; what their scripts started and
    # left to this process to reap is dead and does not count, anything
    # still alive does.
    alive = [left for left in program.leftovers() if not left.endswith("state Z")]
    if alive:
        raise Failure(f"left running after 閉じる: {'; '.join(alive)}")
    print("starts_program: took a hit and closed with status 0")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: starts_program.py TREE CLONE")
    tree, clone = os.path.abspath(sys.argv[1]), sys.argv[2]

    def run():
        with Session(name="fresh-tree") as session:
            starts(session, tree, clone)
    sys.exit(main(run))
