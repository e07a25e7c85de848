#!/usr/bin/python3
"""A text copied out of the word-processor editor outlives the program when
the desktop runs a clipboard manager, and the close still ends within 1 s
whatever the manager does. In each scenario a Japanese text is typed into
the editor, selected whole and copied with Ctrl+C (the program saves
nothing, so copying is the one way to keep it); then 閉じる.

  clipboard.py TONPARA saves   a manager that saves when asked: afterwards
                               it holds the text, and a paste gets it
  clipboard.py TONPARA silent  a manager that takes the request and never
                               answers
  clipboard.py TONPARA frozen  a manager frozen (SIGSTOP) before 閉じる
  clipboard.py TONPARA none    no manager: nothing to wait for
  clipboard.py TONPARA frozen-sound
                               the manager frozen, and the sound server
                               frozen midway through a hit sound that the
                               close waits behind: both waits in one close

Each prints the time the close took.
"""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1]))
from harness import Failure, Role, Session, State, main, wait_for  # noqa: E402
from harness.clipboard import ClipboardManager, read_clipboard  # noqa: E402
from harness.closing import close_button, closes  # noqa: E402

TEXT = "日本語の練習 asdf"


def copy_out_of_editor(session, program):
    window = program.window
    mode = window.named("ワープロ", Role.RADIO_BUTTON)
    session.click_at(*window.centre(mode))
    wait_for("mode ワープロ chosen", lambda: window.has(mode, State.CHECKED))
    editor = window.editor()
    session.click_at(*window.centre(editor))
    wait_for("the editor focused", lambda: window.has(editor, State.FOCUSED))
    session.type(TEXT)
    try:
        wait_for(f"the editor holding {TEXT!r}", lambda: window.text(editor) == TEXT, 10)
    except Failure as failure:
        raise Failure(f"{failure}; it holds {window.text(editor)!r}") from None
    session.key("ctrl+a", "ctrl+c")
    # Read as a paste reads it, from the program itself: the copy was made.
    wait_for("the copied text on the clipboard", lambda: read_clipboard() == TEXT)


def back_to_the_drill(session, program):
    """Chooses the drill's standard mode again; returns its task key."""
    window = program.window
    mode = window.named("標準", Role.RADIO_BUTTON)
    session.click_at(*window.centre(mode))
    wait_for("mode 標準 chosen", lambda: window.has(mode, State.CHECKED))
    return window.caption("statictext47").lower()


def hit_sound_caught_by_a_freeze(session, task, server, recorder):
    """A hit whose sound the sound server stops answering for midway: the
    window waits for the sound, and a close comes behind it."""
    mark = recorder.size()
    session.key(task)
    if not recorder.wait_for_sound(mark):
        raise Failure("the hit sound was never heard")
    server.freeze()


# Each scenario: how the manager behaves ("saves", "silent", or None for no
# manager), whether it is frozen before the close, and whether the sound
# server is frozen midway through a hit sound as well.
SCENARIOS = {
    "saves": ("saves", False, False),
    "silent": ("silent", False, False),
    "frozen": ("saves", True, False),
    "none": (None, False, False),
    "frozen-sound": ("saves", True, True),
}


def run(session, program_path, kind):
    mode, freeze_manager, freeze_sound = SCENARIOS[kind]
    manager = ClipboardManager(session, mode) if mode else None
    server = session.start_sound("pulseaudio") if freeze_sound else None
    recorder = session.record() if freeze_sound else None
    program = session.start_program(program_path)
    copy_out_of_editor(session, program)
    task = back_to_the_drill(session, program) if freeze_sound else None
    # Every place is read before any freeze: a window waiting on a frozen
    # sound server would not answer the reader either.
    close = close_button(session, program)
    try:
        if freeze_sound:
            hit_sound_caught_by_a_freeze(session, task, server, recorder)
        if freeze_manager:
            manager.freeze()
        what = f"閉じる with {'a ' + mode if mode else 'no'} clipboard manager" \
               f"{', frozen' if freeze_manager else ''}" \
               f"{', the sound server frozen mid-sound' if freeze_sound else ''}"
        closes(program, what, close)
    finally:
        if program.running():
            program.kill()
        if freeze_manager:
            manager.thaw()
        if freeze_sound:
            server.thaw()
    if manager is None:
        return
    # A frozen manager finds the request waiting once thawed: the program
    # asked even where it could not wait for the answer.
    wait_for("the manager asked to save, once", lambda: manager.asked() == 1, 10)
    if mode == "saves" and not freeze_manager:
        if manager.saved() != [TEXT]:
            raise Failure(f"the manager saved {manager.saved()!r}, not [{TEXT!r}]")
        pasted = read_clipboard()
        if pasted != TEXT:
            raise Failure(f"a paste after the close gets {pasted!r}, not {TEXT!r}")


def test(program_path, kind):
    with Session(name=f"clipboard-{kind}") as session:
        run(session, program_path, kind)


if __name__ == "__main__":
    sys.exit(main(test, *sys.argv[1:3]))
