#!/usr/bin/env python3
"""Start-up of Tonpara beside TIPP10, measured in one run on one private X server.

For each program, with the same environment (the same private HOME, Qt's xcb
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

Prints a table, then FIGURE lines for scripts/bench.
"""
import argparse
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

LAUNCHES = 7
IDLE_SECONDS = 3
PEER = "tipp10"
PLACES = ("heap", "stack", "anon", "program", "libraries")


def free_display():
    for n in range(90, 200):
        if not Path(f"/tmp/.X{n}-lock").exists() and not Path(f"/tmp/.X11-unix/X{n}").exists():
            return f":{n}"
    raise SystemExit("no free X display")


def start_xvfb(display):
    xvfb = subprocess.Popen(
        ["Xvfb", display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    socket = Path(f"/tmp/.X11-unix/X{display[1:]}")
    for _ in range(100):
        if socket.exists():
            return xvfb
        time.sleep(0.05)
    xvfb.kill()
    raise SystemExit("Xvfb did not start")


def environment(display, home, runtime):
    env = {
        "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
        "DISPLAY": display,
        "HOME": str(home),
        "XDG_RUNTIME_DIR": str(runtime),
        "LANG": "C.UTF-8",
        "QT_QPA_PLATFORM": "xcb",
        # No sound server for either program.
        "PULSE_SERVER": "unix:/nonexistent/startup-bench",
        "NO_AT_BRIDGE": "1",
    }
    return env


def window_named(display, name, timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name],
                               env={**os.environ, "DISPLAY": display},
                               capture_output=True, text=True)
        if found.returncode == 0 and found.stdout.split():
            return found.stdout.split()[0]
        time.sleep(0.5)
    return None


def prepare_peer_home(home, env, log):
    """Runs TIPP10 once so that later starts are its everyday ones: it builds
    its lesson database and shows its introduction, which is told not to
    come back."""
    settings = home / ".config" / "TIPP10" / "TIPP10.conf"
    if settings.exists() and "check_illustration=false" in settings.read_text():
        return True
    print("preparing TIPP10's first run (its database may take a minute) ...", file=log,
          flush=True)
    peer = subprocess.Popen([PEER], env=env, stdout=log, stderr=log)
    try:
        intro = window_named(env["DISPLAY"], "^Introduction$", 600)
        if intro is None:
            return False
        keys = {**os.environ, "DISPLAY": env["DISPLAY"]}
        # Without a window manager nobody gives the dialog the focus, and
        # keys sent to an unfocused window are synthetic ones Qt ignores.
        subprocess.run(["xdotool", "windowfocus", "--sync", intro], env=keys, check=True)
        # "Don't show me this window again", then "Launch TIPP10".
        for key in ("alt+n", "alt+l"):
            subprocess.run(["xdotool", "key", key], env=keys, check=True)
            time.sleep(0.5)
        # Its main window follows; the settings below, written as the choice
        # is made, are what tells that the first run is done.
        window_named(env["DISPLAY"], "^TIPP10$", 60)
    finally:
        peer.send_signal(signal.SIGTERM)
        peer.wait(timeout=30)
    return settings.exists() and "check_illustration=false" in settings.read_text()


def probe(probe_path, command, env, log):
    result = subprocess.run([str(probe_path), "--idle", str(IDLE_SECONDS), "--timeout", "300",
                             *command], env=env, capture_output=True, text=True)
    log.write(f"$ {' '.join(command)}\n{result.stdout}{result.stderr}\n")
    log.flush()
    if result.returncode != 0:
        return None
    figures = {}
    for line in result.stdout.splitlines():
        parts = line.split()
        if len(parts) == 2 and re.fullmatch(r"[a-z_]+", parts[0]):
            try:
                figures[parts[0]] = float(parts[1])
            except ValueError:
                pass
    return figures


def instructions(probe_path, program, name, env, logs, log):
    out = logs / f"callgrind.{name}"
    command = ["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}", program]
    if probe(probe_path, command, env, log) is None or not out.exists():
        return None
    for line in out.read_text(errors="replace").splitlines():
        if line.startswith("totals:"):
            return int(line.split()[1])
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--probe", required=True, type=Path)
    parser.add_argument("--program", required=True, type=Path, help="the built tonpara")
    parser.add_argument("--logs", required=True, type=Path)
    parser.add_argument("--launches", type=int, default=LAUNCHES)
    args = parser.parse_args()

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
    home = args.logs / "home"
    home.mkdir(exist_ok=True)
    runtime = Path(tempfile.mkdtemp(prefix="startup-bench-"))
    os.chmod(runtime, 0o700)
    display = free_display()
    xvfb = start_xvfb(display)
    env = environment(display, home.resolve(), runtime)
    programs = {"Tonpara": str(args.program.resolve()), "TIPP10": PEER}
    timing = {name: [] for name in programs}
    memory = {name: [] for name in programs}
    places = {name: {place: [] for place in PLACES} for name in programs}
    counted = {}
    try:
        with open(args.logs / "probe.log", "w") as log:
            if not prepare_peer_home(home, env, log):
                print("TIPP10's first run could not be completed; see probe.log")
                return 1
            # One launch each to warm the disk cache, then launches in turn.
            for round_ in range(args.launches + 1):
                for name, program in programs.items():
                    figures = probe(args.probe, [program], env, log)
                    if figures is None or round_ == 0:
                        continue
                    timing[name].append(figures["painted_ms"])
                    memory[name].append(figures["private_dirty_kb"] / 1024)
                    for place in PLACES:
                        places[name][place].append(figures.get(f"private_dirty_{place}_kb", 0))
            for name, program in programs.items():
                counted[name] = instructions(args.probe, program, name, env, args.logs, log)
    finally:
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(runtime, ignore_errors=True)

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
