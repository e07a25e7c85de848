"""Sound servers as a desktop runs them, each with a null sink named "null"
as the default sink, and a recorder of that sink's monitor: what a program
plays there can be heard. A program reaches the server through
PULSE_SERVER (the session's programs get it from start_program)."""

import os
import signal
import struct
import time

from .poll import Failure, wait_for

# The format of our sounds. PulseAudio's null sink runs in it, so its
# monitor holds the exact samples played; PipeWire resamples.
RATE = 44100
FORMAT = ["--format=s16le", f"--rate={RATE}", "--channels=1"]


class SoundServer:
    """A server started with its null sink as the default; stop() and start()
    restart it in the same runtime folder, at the same address."""

    name = ""
    programs = ()

    def __init__(self, session):
        self.session = session
        self.address = address(session)
        self.env = dict(session.env, PULSE_SERVER=self.address)
        self.processes = []
        self.start()

    def start(self):
        raise NotImplementedError

    def stop(self):
        for process in reversed(self.processes):
            self.session.stop(process)
        self.processes = []

    def _spawn(self, argv):
        process = self.session.spawn(argv, env=self.env)
        self.processes.append(process)
        return process

    def pactl(self, *args):
        return self.session.run(["pactl", *args], env=self.env)

    sink_arguments = "sink_name=null"

    def plug_sink(self):
        """Adds the null sink, as a device plugged in, and makes it the
        default."""
        self.pactl("load-module", "module-null-sink", self.sink_arguments).check_returncode()
        # PipeWire loads the module before its node is a sink the server
        # knows by name; until then setting it as the default fails.
        wait_for("the null sink as the default",
                 lambda: self.pactl("set-default-sink", "null").returncode == 0, 20)
        self._wait_until_ready()

    def unplug_sink(self):
        """Takes the null sink away, as a device unplugged: its streams are
        killed."""
        self.pactl("unload-module", "module-null-sink").check_returncode()

    def playback_streams(self):
        """The playback streams (sink inputs) the server holds."""
        listed = self.pactl("list", "short", "sink-inputs")
        listed.check_returncode()
        return len(listed.stdout.splitlines())

    def sink_state(self):
        """"RUNNING", "IDLE" or "SUSPENDED"."""
        listed = self.pactl("list", "short", "sinks").stdout
        return next((state for state in ("RUNNING", "IDLE", "SUSPENDED") if state in listed), "")

    def _wait_until_ready(self):
        try:
            wait_for(f"{self.name} with its null sink as the default",
                     lambda: "Default Sink: null" in self.pactl("info").stdout, 20)
        except Failure:
            raise Failure(f"{self.name} did not come up:\n{self.session.tail(self.name)}") from None

    @property
    def protocol_pid(self):
        """The process that serves the PulseAudio protocol."""
        raise NotImplementedError

    def freeze(self):
        """A stalled server: the process serving the protocol stops."""
        os.kill(self.protocol_pid, signal.SIGSTOP)

    def thaw(self):
        os.kill(self.protocol_pid, signal.SIGCONT)


class PulseAudio(SoundServer):
    """PulseAudio with a null sink in our sounds' format. By default the sink
    is told not to rewind: a sink that takes back what it has rendered to mix
    a new stream in early has already passed the old render to its monitor,
    which then loses the new sound's start. With `rewinds` it is the sink as
    the module comes, and as PulseAudio loads it by itself on a machine
    without a sound card ("Dummy Output"): while no stream asks for a short
    latency it renders two seconds ahead. With `suspend_after` the sink
    suspends after that many seconds without a stream, as on a desktop
    (which waits five)."""

    name = "pulseaudio"
    programs = ("pulseaudio",)

    def __init__(self, session, rewinds=False, suspend_after=None):
        self.sink_arguments = "sink_name=null format=s16le rate=44100 channels=1" + (
            "" if rewinds else " norewinds=1")
        self.suspend_after = suspend_after
        super().__init__(session)

    def start(self):
        modules = [f"module-null-sink {self.sink_arguments}",
                   "module-native-protocol-unix auth-anonymous=1"]
        if self.suspend_after is not None:
            modules.append(f"module-suspend-on-idle timeout={self.suspend_after}")
        self._spawn(["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
                     "--use-pid-file=no", *(arg for m in modules for arg in ("-L", m))])
        self._wait_until_ready()

    @property
    def protocol_pid(self):
        return self.processes[0].pid


class PipeWire(SoundServer):
    """PipeWire 0.3 with WirePlumber and pipewire-pulse on the session's
    bus, the way a Debian 12 desktop runs them; the null sink is loaded
    through the PulseAudio service and made the default."""

    name = "pipewire"
    programs = ("pipewire", "wireplumber", "pipewire-pulse")

    def start(self):
        # No X display: PipeWire would load its X11 bell module there.
        self.env["DISPLAY"] = ""
        socket = os.path.join(self.session.env["XDG_RUNTIME_DIR"], "pipewire-0")
        self._spawn(["pipewire"])
        wait_for("pipewire's socket", lambda: os.path.exists(socket))
        self._spawn(["wireplumber"])
        self.pulse = self._spawn(["pipewire-pulse"])
        wait_for("pipewire-pulse", lambda: self.pactl("info").returncode == 0, 20)
        self.plug_sink()

    @property
    def protocol_pid(self):
        return self.pulse.pid


SERVERS = {"pulseaudio": PulseAudio, "pipewire": PipeWire}


def address(session):
    """Where a session's sound server serves the PulseAudio protocol, known
    before it runs."""
    return f"unix:{session.env['XDG_RUNTIME_DIR']}/pulse/native"


class Recorder:
    """parec on the null sink's monitor, as raw 16-bit mono at 44.1 kHz, into
    a file. A fresh server's monitor delivers nothing for a while: the
    recorder is ready once data arrives, and only then is it worth playing
    what it must hear."""

    def __init__(self, server, path):
        self.path = path
        self.session = server.session
        with open(path, "wb") as raw:
            self.process = parec(server, raw)
        wait_for("the monitor recording", lambda: os.path.getsize(path) > 0, 20)

    def size(self):
        """Samples recorded so far: a mark to look for a sound after."""
        return os.path.getsize(self.path) // 2

    def wait_for_sound(self, mark, limit=10.0, threshold=64):
        """Waits until a sample after `mark` is louder than silence; returns
        False if none comes within `limit` seconds. It looks every couple of
        milliseconds, so a caller can act while a short sound still plays."""
        deadline = time.monotonic() + limit
        with open(self.path, "rb") as raw:
            raw.seek(mark * 2)
            pending = b""
            while time.monotonic() < deadline:
                pending += raw.read()
                whole = len(pending) // 2 * 2
                if any(abs(s) > threshold for s in struct.unpack(f"<{whole // 2}h", pending[:whole])):
                    return True
                pending = pending[whole:]
                time.sleep(0.002)
        return False

    def holds(self, piece):
        """Whether the recording holds these exact bytes."""
        with open(self.path, "rb") as raw:
            return piece in raw.read()

    def stop(self):
        self.session.stop(self.process)


def parec(server, output):
    """Starts recording the null sink's monitor into `output` (a file or a
    descriptor) as raw 16-bit mono at 44.1 kHz."""
    return server.session.spawn(
        ["parec", "-d", "null.monitor", "--raw", *FORMAT, "--latency-msec=5"],
        env=server.env, log="parec", stdout=output)


def wav_data(path):
    """The sample bytes of a WAV file's data chunk."""
    with open(path, "rb") as f:
        wav = f.read()
    at = 12
    while at + 8 <= len(wav):
        kind, size = struct.unpack("<4sI", wav[at:at + 8])
        if kind == b"data":
            return wav[at + 8:at + 8 + size]
        at += 8 + size + (size & 1)
    raise Failure(f"{path} has no data chunk")


def heard(recorder, wav, limit=15.0):
    """Waits until the recording holds a slice from the middle of the WAV
    file's sound, which silence cannot imitate. Exact bytes: for PulseAudio,
    whose null sink runs in the sounds' own format."""
    data = wav_data(wav)
    piece = data[len(data) // 2:len(data) // 2 + 1024]
    try:
        wait_for(f"{os.path.basename(wav)} heard", lambda: recorder.holds(piece), limit)
    except Failure:
        return False
    return True


