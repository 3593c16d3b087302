#!/usr/bin/python3
"""Drives the real brellow-settings with markup where names go: a pass summary
and a progress signal from any peer on the bus name a FIFO in an <img> tag.
The window shows the characters, never opens the FIFO (it would block on it
for good), and answers the accessibility bus and SIGTERM throughout. Run by
run_e2e.sh."""

import errno
import json
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from atspi_tree import Atspi, application, expect, find, wait_for  # noqa: E402

SIGNAL_PATH = "/com/ostrella/Brellow"
INTERFACE = "com.ostrella.Brellow"


def signal(member, argument):
    subprocess.run(["dbus-send", "--session", "--type=signal", SIGNAL_PATH, f"{INTERFACE}.{member}",
                    f"string:{argument}"], check=True, timeout=60)


def opened_by_a_reader(fifo):
    """Whether anyone holds the FIFO open for reading (or waits in its open)."""
    try:
        fd = os.open(fifo, os.O_WRONLY | os.O_NONBLOCK)
    except OSError as error:
        if error.errno == errno.ENXIO:
            return False
        raise
    os.close(fd)
    return True


def main():
    program = sys.argv[1]
    Atspi.get_desktop(0)
    folder = tempfile.mkdtemp()
    fifo = os.path.join(folder, "fifo")
    os.mkfifo(fifo, 0o600)
    image = f'<img src="{fifo}">'
    state = os.path.join(os.environ["XDG_STATE_HOME"], "brellow")
    os.makedirs(state, exist_ok=True)
    with open(os.path.join(state, "last-pass.json"), "w") as summary:
        json.dump({"started": image, "finished": image, "cancelled": False, "packed": 1}, summary)
    # A process named brellowd keeps the window from starting a helper of its
    # own, whose pass would write the summary anew.
    stand_in = os.path.join(folder, "brellowd")
    shutil.copy("/bin/sleep", stand_in)
    silent = subprocess.Popen([stand_in, "600"])
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    window = subprocess.Popen([program], env=env, cwd=folder)
    try:
        app = wait_for("the application on the accessibility bus", lambda: application(window.pid))
        last = wait_for("the last-pass line", lambda: find(app, "label", description="Last pass"))
        wait_for("the summary's markup as text",
                 lambda: last.get_name().startswith(f"Last pass {image}: 1 item packed"))

        # Any peer may send the helper's reports.
        information = wait_for("the information line", lambda: find(app, "label", description="Information"))
        status = wait_for("the status line", lambda: find(app, "label", description="Status"))
        signal("ComOstrellaBrellowDStatusNotification", "COMPACTING")
        wait_for("compacting", lambda: status.get_name() == "Helper is Compacting your Trash")
        signal("ComOstrellaBrellowDProgressNotification", f"PACK 0 2 {image}")
        wait_for("the progress name as text", lambda: information.get_name() == f"Packing {image} (1 of 2)")
        relative = '<img src="fifo">'
        signal("ComOstrellaBrellowDProgressNotification", f"PACK 1 2 {relative}")
        wait_for("the relative name as text", lambda: information.get_name() == f"Packing {relative} (2 of 2)")

        expect("the FIFO opened by the window", opened_by_a_reader(fifo), False)
        # Still answering: SIGTERM (which a window hung on a FIFO ignores) ends it.
        expect("window running", window.poll(), None)
        window.terminate()
        wait_for("the window to end on SIGTERM", lambda: window.poll() is not None)
        expect("exit status after SIGTERM", window.returncode, 0)
        expect("the FIFO opened by the window", opened_by_a_reader(fifo), False)
    finally:
        if window.poll() is None:
            window.kill()
            window.wait()
        silent.kill()
        silent.wait()
        shutil.rmtree(folder, ignore_errors=True)
    print("PASS: markup in names, signals and the summary is shown as text and opens nothing")


if __name__ == "__main__":
    main()
