#!/usr/bin/python3
"""Start-up of Tonpara beside TIPP10, measured in one run on one private X server.

For each program, in the same session of the test harness (tests/harness: its
X server, its scrubbed environment with the same private HOME, Qt's xcb
platform, C.UTF-8, no session bus and so no accessibility bus, a sound server
that is not there):
  - instructions from exec until the window painted and then idled 3 s,
    counted by valgrind's callgrind;
  - wall-clock time from exec to the first paint of the window, median of
    several launches taken in turn;
  - private dirty memory once idle (smaps_rollup), median of those launches,
    and where it lies (heap, stacks, other anonymous memory, the program's
    and the libraries' written data), to show where a change took effect.
"Painted" and "idle" are decided from outside by startup_probe, identically
for both. TIPP10 is started as on any day after its first: its first run
(database, introduction dialog) is done once into the private HOME, which is
kept for later runs.

A comparison counts only if TIPP10 came up showing its main window: once
idle, the probe names the top-level windows then shown, and TIPP10's must
include one titled "TIPP10" at least MAIN_WINDOW pixels large. Without Qt's
SQLite driver (libqt6sql6-sqlite, which the tipp10 package does not pull in)
it shows only a small error box, and the bench refuses the comparison.

Prints a table, then FIGURE lines for scripts/bench.
"""
import argparse
import os
import re
import shutil
import statistics
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests"))
from harness.poll import Failure, wait_for  # noqa: E402
from harness.program import SILENT  # noqa: E402
from harness.session import Interrupted, Session  # noqa: E402

LAUNCHES = 7
IDLE_SECONDS = 3
PEER = "tipp10"
PEER_TITLE = "TIPP10"
PLACES = ("heap", "stack", "anon", "program", "libraries")
# The least size of TIPP10's main window (750x520), in pixels. Its error box
# is titled "TIPP10" too, but smaller (475x156 for the missing database
# driver).
MAIN_WINDOW = (600, 400)


def environment(session):
    env = dict(session.env)
    env.update({
        "QT_QPA_PLATFORM": "xcb",
        # No sound server for either program.
        "PULSE_SERVER": SILENT,
        "NO_AT_BRIDGE": "1",
    })
    return env


def windows_named(session, name):
    """The visible windows with this title (a regular expression)."""
    return session.run(["xdotool", "search", "--onlyvisible", "--name", name]).stdout.split()


def size_of(session, window):
    fields = dict(line.split("=", 1) for line in session.run(
        ["xdotool", "getwindowgeometry", "--shell", window]).stdout.splitlines() if "=" in line)
    return int(fields.get("WIDTH", 0)), int(fields.get("HEIGHT", 0))


def is_main_window(width, height, title):
    # TIPP10 3.3 (Debian 13) leaves its main window's title empty.
    return title in (PEER_TITLE, "") and width >= MAIN_WINDOW[0] and height >= MAIN_WINDOW[1]


def main_windows_shown(session):
    """The visible windows of main-window size; every top-level window of
    Qt's has a class, whatever its title."""
    shown = session.run(["xdotool", "search", "--onlyvisible", "--class", "."]).stdout.split()
    return [w for w in shown if is_main_window(*size_of(session, w), "")]


def shows_main_window(figures):
    """Whether the probe saw TIPP10's main window shown once it idled."""
    return any(is_main_window(*shown) for shown in figures["shown"])


REFUSAL = ("TIPP10 did not show its main window (it showed {}); is Qt's SQLite driver "
           "(libqt6sql6-sqlite) installed?")


def prepare_peer_home(session, home, env, log):
    """Runs TIPP10 once so that later starts are its everyday ones: it builds
    its lesson database and shows its introduction, which is told not to
    come back. Returns why it could not, or None."""
    settings = home / ".config" / "TIPP10" / "TIPP10.conf"
    if settings.exists() and "check_illustration=false" in settings.read_text():
        return None
    print("preparing TIPP10's first run (its database may take a minute) ...", file=log,
          flush=True)
    peer = session.spawn([PEER], env=env, log="tipp10-first-run")

    def introduction_or_error_box():
        intro = windows_named(session, "^Introduction$")
        if intro:
            return intro[0], None
        boxes = [size_of(session, w) for w in windows_named(session, f"^{PEER_TITLE}$")]
        boxes = [size for size in boxes if not is_main_window(*size, PEER_TITLE)]
        return (None, boxes) if boxes else None

    try:
        intro, boxes = wait_for("TIPP10's introduction", introduction_or_error_box, 600)
        if boxes:
            return REFUSAL.format(", ".join(f'"{PEER_TITLE}" {w}x{h}' for w, h in boxes))
        # Without a window manager nobody gives the dialog the focus, and
        # keys sent to an unfocused window are synthetic ones Qt ignores.
        session.xdotool("windowfocus", "--sync", intro)
        # "Don't show me this window again", then "Launch TIPP10".
        for key in ("alt+n", "alt+l"):
            session.xdotool("key", key)
            time.sleep(0.5)
        # Its main window follows; the settings below, written as the choice
        # is made, are what tells that the first run is done.
        wait_for("TIPP10's main window", lambda: main_windows_shown(session), 60)
    finally:
        session.stop(peer, grace=30)
    if settings.exists() and "check_illustration=false" in settings.read_text():
        return None
    return "TIPP10's first run could not be completed"


def probe(session, probe_path, command, env, log):
    result = session.run([str(probe_path), "--idle", str(IDLE_SECONDS), "--timeout", "300",
                          *command], env=env, timeout=600)
    log.write(f"$ {' '.join(command)}\n{result.stdout}{result.stderr}\n")
    log.flush()
    if result.returncode != 0:
        return None
    figures = {"shown": []}
    for line in result.stdout.splitlines():
        parts = line.split()
        shown = re.fullmatch(r"shown (\d+)x(\d+) ?(.*)", line)
        if shown:
            figures["shown"].append((int(shown[1]), int(shown[2]), shown[3]))
        elif len(parts) == 2 and re.fullmatch(r"[a-z_]+", parts[0]):
            try:
                figures[parts[0]] = float(parts[1])
            except ValueError:
                pass
    return figures


def instructions(session, probe_path, program, name, env, logs, log):
    out = logs / f"callgrind.{name}"
    command = ["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}", program]
    if probe(session, probe_path, command, env, log) is None or not out.exists():
        return None
    for line in out.read_text(errors="replace").splitlines():
        if line.startswith("totals:"):
            return int(line.split()[1])
    return None


def refuse(reason, logs):
    print(f"start-up comparison refused: {reason} See {logs}/probe.log")
    print("FIGURE|start-up beside TIPP10 refused (see its log)|0|-|")
    return 1


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--probe", required=True, type=Path)
    parser.add_argument("--program", required=True, type=Path, help="the built tonpara")
    parser.add_argument("--logs", required=True, type=Path)
    parser.add_argument("--launches", type=int, default=LAUNCHES)
    args = parser.parse_args()
    # The session runs commands in a folder of its own.
    args.probe, args.logs = args.probe.resolve(), args.logs.resolve()

    for tool in (PEER, "valgrind", "Xvfb", "xdotool"):
        if shutil.which(tool) is None:
            print(f"start-up comparison skipped: {tool} is not installed")
            print(f"FIGURE|start-up beside TIPP10 skipped, no {tool}|0|-|")
            return 0
    args.logs.mkdir(parents=True, exist_ok=True)
    # A program just linked is still dirty in the page cache, and smaps
    # counts every page of it that a process maps as private dirty memory
    # until it is written back; flush it first.
    os.sync()
    programs = {"Tonpara": str(args.program.resolve()), "TIPP10": PEER}
    timing = {name: [] for name in programs}
    memory = {name: [] for name in programs}
    places = {name: {place: [] for place in PLACES} for name in programs}
    counted = {}
    try:
        with Session(display="x11", buses=False, screen=(1280, 1024), name="startup",
                     home=str(args.logs / "home")) as session, \
                open(args.logs / "probe.log", "w") as log:
            env = environment(session)
            unprepared = prepare_peer_home(session, Path(session.home), env, log)
            if unprepared:
                return refuse(unprepared, args.logs)
            # One launch each to warm the disk cache, then launches in turn.
            for round_ in range(args.launches + 1):
                for name, program in programs.items():
                    figures = probe(session, args.probe, [program], env, log)
                    if name == "TIPP10" and figures and not shows_main_window(figures):
                        shown = ", ".join(f'"{t}" {w}x{h}' for w, h, t in figures["shown"])
                        return refuse(REFUSAL.format(shown or "nothing"), args.logs)
                    if figures is None or round_ == 0:
                        continue
                    timing[name].append(figures["painted_ms"])
                    memory[name].append(figures["private_dirty_kb"] / 1024)
                    for place in PLACES:
                        places[name][place].append(figures.get(f"private_dirty_{place}_kb", 0))
            for name, program in programs.items():
                counted[name] = instructions(session, args.probe, program, name, env, args.logs,
                                             log)
    except (Failure, Interrupted) as failure:
        print(f"start-up comparison failed: {failure}")
        return 1
    for name in programs:
        if not timing[name] or counted.get(name) is None:
            print(f"start-up comparison failed: {name} was not measured; see {args.logs}/probe.log")
            print(f"FIGURE|start-up beside TIPP10 failed, {name} not measured|0|-|")
            return 1

    def median(values):
        return statistics.median(values) if values else float("nan")

    rows = []
    print(f"{'':42}{'Tonpara':>12}{'TIPP10':>12}{'ratio':>8}  target")
    for what, short, unit, values, target in (
            ("instructions to painted + 3 s idle", "instructions", "M",
             {n: counted[n] / 1e6 if counted.get(n) else float("nan") for n in programs}, 0.8),
            ("exec to first paint (median)", "first paint", "ms",
             {n: median(timing[n]) for n in programs}, 1.0),
            ("private dirty memory, idle (median)", "private dirty", "MB",
             {n: median(memory[n]) for n in programs}, 0.8)):
        ours, peer = values["Tonpara"], values["TIPP10"]
        ratio = ours / peer if peer else float("nan")
        print(f"{what + ' (' + unit + ')':42}{ours:12.1f}{peer:12.1f}{ratio:8.2f}  <= {target}")
        rows.append((short, unit, ours, peer, ratio, target))
    print("private dirty memory by place, idle (median, KB):")
    for place in PLACES:
        print(f"  {place:40}" + "".join(f"{median(places[n][place]):12.0f}" for n in programs))
    print(f"first paint over {args.launches} launches each, ms:")
    for name in programs:
        print(f"  {name:8} " + " ".join(f"{t:.0f}" for t in timing[name]))
    print(f"profiles: {args.logs}/callgrind.<program> (callgrind_annotate --inclusive=yes)")
    for what, unit, ours, peer, ratio, target in rows:
        print(f"FIGURE|start-up {what}, Tonpara|{ours:.3f}|{unit}|")
        print(f"FIGURE|start-up {what}, TIPP10|{peer:.3f}|{unit}|")
        print(f"FIGURE|start-up {what}, Tonpara/TIPP10|{ratio:.3f}|x|<= {target}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
