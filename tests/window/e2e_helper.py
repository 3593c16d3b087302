#!/usr/bin/python3
"""Drives the real brellow-settings through the accessibility bus while its
helper comes and goes: a silent process named brellowd is shown as not
responding and Start starts the window's own helper; a killed helper is shown
as not running with Start offered; Start starts one, Stop (pressed with Return
on the focused button) ends it; Escape closes the window. Run by run_e2e.sh."""

import os
import shutil
import signal
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from atspi_tree import Atspi, application, do_action, expect, find, helpers, wait_for  # noqa: E402

NOT_RUNNING = "Helper Application is not running."
READY = "Helper is Ready"


def press(app, name):
    button = wait_for(f"button {name}", lambda: find(app, "push button", name))
    do_action(button, ("Press", "press"))


def showing(node):
    return node.get_state_set().contains(Atspi.StateType.SHOWING)


def activate(pid):
    """Gives the program's window the keyboard focus, as a window manager would
    when it is clicked (the test's X server has none)."""
    found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(pid)],
                           capture_output=True, text=True, timeout=60, check=True)
    subprocess.run(["xdotool", "windowfocus", "--sync", found.stdout.split()[0]], timeout=60, check=True)


def press_key(node, keysym):
    """Points at the node (the window under the pointer has the keyboard on a
    server without a window manager) and types one key."""
    extents = node.get_extents(Atspi.CoordType.SCREEN)
    Atspi.generate_mouse_event(extents.x + extents.width // 2, extents.y + extents.height // 2, "abs")
    Atspi.generate_keyboard_event(keysym, None, Atspi.KeySynthType.SYM)


def main():
    program = sys.argv[1]
    Atspi.get_desktop(0)
    others = helpers()
    folder = tempfile.mkdtemp()
    stand_in = os.path.join(folder, "brellowd")
    shutil.copy("/bin/sleep", stand_in)
    silent = subprocess.Popen([stand_in, "600"])
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    window = subprocess.Popen([program], env=env)
    try:
        app = wait_for("the application on the accessibility bus", lambda: application(window.pid))
        status = wait_for("the status line", lambda: find(app, "label", description="Status"))
        wait_for("Helper is not responding", lambda: status.get_name() == "Helper is not responding")
        press(app, "Start")
        wait_for(READY, lambda: status.get_name() == READY)
        wait_for("Stop", lambda: find(app, "push button", "Stop"))
        own = helpers() - others - {silent.pid}
        expect("helpers the window started", len(own), 1)
        silent.kill()
        silent.wait()

        os.kill(own.pop(), signal.SIGKILL)
        wait_for(NOT_RUNNING, lambda: status.get_name() == NOT_RUNNING)
        wait_for("Start offered", lambda: find(app, "push button", "Start"))
        compact = find(app, "push button", "Compact Now")
        expect("Compact Now enabled", compact.get_state_set().contains(Atspi.StateType.ENABLED), False)

        press(app, "Start")
        wait_for(READY, lambda: status.get_name() == READY)
        started = helpers() - others
        expect("helpers after Start", len(started), 1)

        stop = wait_for("Stop", lambda: find(app, "push button", "Stop"))
        expect("Stop showing", showing(stop), True)
        activate(window.pid)
        stop.grab_focus()
        wait_for("Stop focused", lambda: stop.get_state_set().contains(Atspi.StateType.FOCUSED))
        press_key(stop, 0xFF0D)  # Return
        wait_for("the helper to end", lambda: not (started & helpers()))
        wait_for("Start after Stop", lambda: find(app, "push button", "Start"))
        wait_for(NOT_RUNNING, lambda: status.get_name() == NOT_RUNNING)

        press_key(status, 0xFF1B)  # Escape
        wait_for("the window to close", lambda: window.poll() is not None)
        expect("exit status after Escape", window.returncode, 0)
    finally:
        if window.poll() is None:
            window.kill()
            window.wait()
        if silent.poll() is None:
            silent.kill()
            silent.wait()
        shutil.rmtree(folder, ignore_errors=True)
    print("PASS: the window follows its helper through the accessibility bus")


if __name__ == "__main__":
    main()
