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
    name = ""

    def __init__(self, session):
        self.session = session
        self.address = f"unix:{session.env['XDG_RUNTIME_DIR']}/pulse/native"
        self.env = dict(session.env, PULSE_SERVER=self.address)

    def pactl(self, *args):
        return self.session.run(["pactl", *args], env=self.env)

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
    name = "pulseaudio"

    def __init__(self, session):
        super().__init__(session)
        # The sink is told not to rewind: a sink that takes back what it has
        # rendered to mix a new stream in early has already passed the old
        # render to its monitor, which then loses the new sound's start.
        self.process = session.spawn([
            "pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
            "-L", "module-null-sink sink_name=null format=s16le rate=44100 channels=1 norewinds=1",
            "-L", "module-native-protocol-unix auth-anonymous=1"], env=self.env)
        self._wait_until_ready()

    @property
    def protocol_pid(self):
        return self.process.pid


class PipeWire(SoundServer):
    """PipeWire 0.3 with WirePlumber and pipewire-pulse on the session's
    bus, the way a Debian 12 desktop runs them; the null sink is loaded
    through the PulseAudio service and made the default."""

    name = "pipewire"

    def __init__(self, session):
        super().__init__(session)
        # No X display: PipeWire would load its X11 bell module there.
        self.env["DISPLAY"] = ""
        runtime = session.env["XDG_RUNTIME_DIR"]
        session.spawn(["pipewire"], env=self.env)
        wait_for("pipewire's socket", lambda: os.path.exists(os.path.join(runtime, "pipewire-0")))
        session.spawn(["wireplumber"], env=self.env)
        self.pulse = session.spawn(["pipewire-pulse"], env=self.env)
        wait_for("pipewire-pulse", lambda: self.pactl("info").returncode == 0, 20)
        self.pactl("load-module", "module-null-sink", "sink_name=null").check_returncode()
        # The module is loaded before its node is a sink the server knows by
        # name; until then setting it as the default fails.
        wait_for("the null sink as the default",
                 lambda: self.pactl("set-default-sink", "null").returncode == 0, 20)
        self._wait_until_ready()

    @property
    def protocol_pid(self):
        return self.pulse.pid


SERVERS = {"pulseaudio": PulseAudio, "pipewire": PipeWire}


class Recorder:
    """parec on the null sink's monitor, as raw 16-bit mono at 44.1 kHz, into
    a file. A fresh server's monitor delivers nothing for a while: the
    recorder is ready once data arrives, and only then is it worth playing
    what it must hear."""

    def __init__(self, server, path):
        self.path = path
        self.session = server.session
        with open(path, "wb") as raw:
            self.process = server.session.spawn(
                ["parec", "-d", "null.monitor", "--raw", *FORMAT, "--latency-msec=5"],
                env=server.env, log="parec", stdout=raw)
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


