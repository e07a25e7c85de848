"""The harness for shell scripts:

    python3 tests/harness run [--wayland] [--as-user] [--screen WxH]
                              [--sound pulseaudio|pipewire] [--record FILE]
                              [--program PATH] -- COMMAND [ARG...]

starts a session (an X server, or sway with --wayland; the buses; a sound
server with its null sink recorded into FILE; the program, until its
window is active and shows its first task key), runs COMMAND in it with the
session's environment (DISPLAY or WAYLAND_DISPLAY, DBUS_SESSION_BUS_ADDRESS,
PULSE_SERVER, and TONPARA_PID for the program), ends and reaps everything,
and exits with COMMAND's status.

    python3 tests/harness serve [--display x11|none] [--sound KIND] -- COMMAND [ARG...]

runs a C++ test or benchmark in a session and carries out what it asks of
the sound server (see serve.py).

    python3 tests/harness heard RECORDING WAV

exits 0 once the raw recording (16-bit mono, 44.1 kHz) holds a slice from
the middle of the WAV file's sound, 1 if it does not within 15 s.
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from harness.poll import Failure  # noqa: E402
from harness import serve  # noqa: E402
from harness.session import Interrupted, Session  # noqa: E402
from harness.sound import Recorder, heard  # noqa: E402


def run(args):
    width, height = (int(n) for n in args.screen.split("x"))
    with Session(display="wayland" if args.wayland else "x11", as_user=args.as_user,
                 screen=(width, height), name="run") as session:
        if args.sound:
            session.start_sound(args.sound)
            if args.record:
                session.record(os.path.abspath(args.record))
        env = dict(session.env)
        if session.sound:
            env["PULSE_SERVER"] = session.sound.address
        if args.program:
            env["TONPARA_PID"] = str(session.start_program(args.program).pid)
        command = session.processes.spawn(args.command, env=env, user=session.user,
                                          cwd=os.getcwd(), stdin=None, stdout=None, stderr=None)
        return command.wait()


class Recording:
    """A recording made elsewhere, read as the recorder reads its own."""

    holds = Recorder.holds

    def __init__(self, path):
        self.path = path


def main(argv):
    parser = argparse.ArgumentParser(prog="python3 tests/harness",
                                     description=__doc__.split("\n\n")[0])
    commands = parser.add_subparsers(dest="what", required=True)
    runner = commands.add_parser("run")
    runner.add_argument("--wayland", action="store_true")
    runner.add_argument("--as-user", action="store_true")
    runner.add_argument("--screen", default="1024x768")
    runner.add_argument("--sound", choices=["pulseaudio", "pipewire"])
    runner.add_argument("--record")
    runner.add_argument("--program")
    runner.add_argument("command", nargs="+")
    serve.add_arguments(commands.add_parser("serve"))
    check = commands.add_parser("heard")
    check.add_argument("recording")
    check.add_argument("wav")
    args = parser.parse_args(argv)
    try:
        if args.what == "run":
            return run(args)
        if args.what == "serve":
            return serve.serve(args)
        return 0 if heard(Recording(args.recording), args.wav) else 1
    except (Failure, Interrupted) as failure:
        print(f"harness: {failure}", file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
