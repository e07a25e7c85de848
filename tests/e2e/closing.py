#!/usr/bin/python3
"""Closing always closes: whatever a desktop service does, the program is
gone within 1 s of 閉じる, the compositor's close request or a signal, and
leaves no process behind, zombie or alive. Each scenario prints the times
it measured, and a failing one ends the program and thaws the frozen
service rather than wait for it.

  closing.py TONPARA ibus        ibus-daemon (Anthy) frozen after the editor
                                 switched it on, a click into the editor,
                                 then 閉じる
  closing.py TONPARA pulseaudio  the sound server frozen while the hit sound
  closing.py TONPARA pipewire    plays (PipeWire with pipewire-pulse and
                                 WirePlumber), then 閉じる
  closing.py TONPARA sway        twenty compositor close requests in a row,
                                 under sway
  closing.py TONPARA signals     SIGTERM and SIGHUP while the drill's clock
                                 runs
"""

import re
import signal
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1]))
from harness import Failure, Role, Session, State, main, wait_for  # noqa: E402
from harness.closing import close_button, closes  # noqa: E402
from harness.inputmethods import IBus  # noqa: E402


def frozen_ibus(session, program_path):
    ibus = IBus(session, ["xkb:us::eng", "anthy"])
    wait_for("the keyboard engine chosen", lambda: ibus.set_global_engine("xkb:us::eng"))
    program = session.start_program(program_path, env=ibus.program_env)
    window = program.window
    mode = window.named("ワープロ", Role.RADIO_BUTTON)
    session.click_at(*window.centre(mode))
    editor = window.editor()
    session.click_at(*window.centre(editor))
    wait_for("the editor focused", lambda: window.has(editor, State.FOCUSED))
    wait_for("IBus switched to Anthy by the click into the editor",
             lambda: ibus.engine() == "anthy")
    # Every place is read before the freeze: a window held up by IBus would
    # not answer the reader either.
    places = [window.centre(node) for node in (mode, editor)]
    close_at = window.centre(window.named("閉じる", Role.PUSH_BUTTON))
    daemon = ibus.process
    daemon.send_signal(signal.SIGSTOP)
    try:
        # Away from the editor and back: a focus-in, which talks to IBus.
        for x, y in places:
            session.click_at(x, y)
        session.xdotool("mousemove", "--sync", str(close_at[0]), str(close_at[1]))
        closes(program, "閉じる with ibus-daemon frozen", lambda: session.xdotool("click", "1"))
    finally:
        if program.running():
            program.kill()
        daemon.send_signal(signal.SIGCONT)


def frozen_sound(kind):
    def scenario(session, program_path):
        server = session.start_sound(kind)
        recorder = session.record()
        program = session.start_program(program_path)
        close = close_button(session, program)
        mark = recorder.size()
        # The task key at start is R: a hit, whose sound plays on release.
        session.key("r")
        if not recorder.wait_for_sound(mark):
            raise Failure("the hit sound was never heard")
        server.freeze()
        try:
            closes(program, f"閉じる with {kind} frozen mid-sound", close)
        finally:
            if program.running():
                program.kill()
            server.thaw()
    return scenario


def sway_closes(session, program_path):
    times = []
    for attempt in range(1, 21):
        program = session.start_program(program_path)
        times.append(closes(program, f"close request {attempt}",
                            lambda: session.swaymsg('[app_id="tonpara"] kill')))
        if program.process.returncode != 0:
            raise Failure(f"close request {attempt}: exit code {program.process.returncode}")
    print(f"20 closes: slowest {max(times) * 1000:.0f} ms, "
          f"mean {sum(times) / len(times) * 1000:.0f} ms")


def signals(session, program_path):
    for number in (signal.SIGTERM, signal.SIGHUP):
        program = session.start_program(program_path)
        session.key("r")
        # The key-down is counted and the drill's clock ticks.
        program.window.wait_captions(Label4=1)
        program.window.wait_captions(StaticText56=re.compile("[1-9][0-9]?"))
        closes(program, f"{number.name} with the clock running",
               lambda: program.signal(number))


SCENARIOS = {
    "ibus": ("x11", frozen_ibus),
    "pulseaudio": ("x11", frozen_sound("pulseaudio")),
    "pipewire": ("x11", frozen_sound("pipewire")),
    "sway": ("wayland", sway_closes),
    "signals": ("x11", signals),
}


def test(program_path, scenario):
    display, body = SCENARIOS[scenario]
    with Session(display=display, name=f"close-{scenario}") as session:
        body(session, program_path)


if __name__ == "__main__":
    sys.exit(main(test, *sys.argv[1:3]))
