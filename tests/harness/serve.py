"""The session for C++ tests and benchmarks:

    python3 tests/harness serve [--display x11|none] [--sound KIND] -- COMMAND [ARG...]

runs COMMAND in a session (an X server unless --display none; the session
bus), which it reaches through the standard variables alone: DISPLAY,
DBUS_SESSION_BUS_ADDRESS and PULSE_SERVER (where the sound server serves,
whether or not one runs yet). What a test must provoke in the servers, it
asks of the harness: TONPARA_HARNESS names a unix socket that takes one
request a connection, a line of words, and answers one line:

    start pulseaudio [rewinds] [suspend-after=S] | start pipewire
                        starts a sound server (its null sink the default)
    stop                ends it
    start               starts the one stopped again, at the same address
    freeze, thaw        stops and resumes the process serving the protocol
    unplug, plug        takes the null sink away and brings it back
    streams             the playback streams the server holds: "ok N"
    sink-state          "ok RUNNING", "ok IDLE" or "ok SUSPENDED"
    record              starts a recorder of the sink's monitor (raw 16-bit
                        mono, 44.1 kHz) into a named pipe: "ok ID PATH"
    stop-recording ID   ends that recorder; its pipe then reaches its end

The answer is "ok ...", "missing PROGRAM" when the server needs a program
this machine lacks (the test skips), or "error WHAT". The harness exits with
COMMAND's status, once every process is ended and reaped.
"""

import os
import select
import shutil
import socket

from .poll import Failure
from .session import Session
from .sound import SERVERS, PulseAudio, address, parec

CONTROL_VARIABLE = "TONPARA_HARNESS"


def add_arguments(parser):
    parser.add_argument("--display", choices=["x11", "none"], default="x11")
    parser.add_argument("--sound", choices=sorted(SERVERS))
    parser.add_argument("command", nargs="+")


def serve(args):
    with Session(display=args.display, name="serve") as session:
        control = SoundControl(session)
        if args.sound:
            answer = control.answer(f"start {args.sound}")
            if not answer.startswith("ok"):
                raise Failure(f"start {args.sound}: {answer}")
        listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        listener.bind(session.path("control"))
        listener.listen(4)
        env = dict(session.env, PULSE_SERVER=address(session))
        env[CONTROL_VARIABLE] = session.path("control")
        command = session.processes.spawn(args.command, env=env, cwd=os.getcwd(), stdin=None,
                                          stdout=None, stderr=None)
        ended = os.pidfd_open(command.pid)
        try:
            while True:
                ready, _, _ = select.select([ended, listener], [], [])
                if ended in ready:
                    break
                connection, _ = listener.accept()
                with connection:
                    control.serve_one(connection)
        finally:
            os.close(ended)
            listener.close()
        status = command.wait()
        return status if status >= 0 else 128 - status


class SoundControl:
    """Carries out the requests of the test on the session's sound server
    and its recorders."""

    def __init__(self, session):
        self.session = session
        self.recorders = {}
        self.serial = 0

    def serve_one(self, connection):
        request = b""
        while not request.endswith(b"\n"):
            chunk = connection.recv(4096)
            if not chunk:
                break
            request += chunk
        connection.sendall(self.answer(request.decode().strip()).encode() + b"\n")

    # Requests that are a call of the server's, answered "ok" once done.
    SERVER_CALLS = {"freeze": "freeze", "thaw": "thaw", "unplug": "unplug_sink",
                    "plug": "plug_sink"}

    def answer(self, request):
        words = request.split() or [""]
        name, arguments = words[0], words[1:]
        try:
            if name in self.SERVER_CALLS:
                getattr(self.server, self.SERVER_CALLS[name])(*arguments)
                return "ok"
            handler = getattr(self, "_" + name.replace("-", "_"), None)
            if handler is None:
                return f"error unknown request {request!r}"
            return handler(*arguments)
        except Exception as error:  # noqa: BLE001 - the test is told, and fails on it
            text = str(error).strip()
            return f"error {text.splitlines()[0] if text else type(error).__name__}"

    @property
    def server(self):
        if self.session.sound is None:
            raise Failure("no sound server has been started")
        return self.session.sound

    def _start(self, kind=None, *options):
        current = self.session.sound
        if current is not None and current.processes:
            return "error the sound server runs already"
        if kind is None:
            # A restart: the same server, at the same address.
            if current is None:
                return "error no sound server to start again"
            current.start()
            return "ok"
        if kind not in SERVERS:
            return f"error no sound server {kind!r}"
        server = SERVERS[kind]
        for program in (*server.programs, "pactl", "parec"):
            if shutil.which(program, path=self.session.env["PATH"]) is None:
                return f"missing {program}"
        settings = {}
        for option in options:
            if server is PulseAudio and option == "rewinds":
                settings["rewinds"] = True
            elif server is PulseAudio and option.startswith("suspend-after="):
                settings["suspend_after"] = int(option.split("=", 1)[1])
            else:
                return f"error {kind} takes no option {option!r}"
        self.session.sound = server(self.session, **settings)
        return "ok"

    def _stop(self):
        for recorder in list(self.recorders):
            self._stop_recording(recorder)
        self.server.stop()
        return "ok"

    def _streams(self):
        return f"ok {self.server.playback_streams()}"

    def _sink_state(self):
        return f"ok {self.server.sink_state()}"

    def _record(self):
        self.serial += 1
        path = self.session.path(f"monitor-{self.serial}.pipe")
        os.mkfifo(path)
        # Held open for reading too, so that parec can start writing before
        # the test opens the pipe, and the test's reader sees the pipe's end
        # once parec ends.
        output = os.open(path, os.O_RDWR)
        try:
            self.recorders[str(self.serial)] = parec(self.server, output)
        finally:
            os.close(output)
        return f"ok {self.serial} {path}"

    def _stop_recording(self, recorder):
        process = self.recorders.pop(recorder, None)
        if process is None:
            return f"error no recorder {recorder}"
        self.session.stop(process)
        return "ok"
