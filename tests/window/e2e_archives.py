#!/usr/bin/python3
"""Drives the Archives tab of the real brellow-settings through the
accessibility bus, as a user would: selects two archives, presses "Extract…",
chooses a folder in the chooser, then finds the items in that folder and their
rows gone from the table. Run by run_e2e.sh."""

import os
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from atspi_tree import Atspi, GLib, application, walk  # noqa: E402

TIMEOUT = 60.0


def wait_for(what, condition, timeout=TIMEOUT):
    deadline = time.monotonic() + timeout
    while True:
        try:
            value = condition()
        except GLib.Error:
            value = None  # a node that went away while the tree was walked
        if value:
            return value
        if time.monotonic() > deadline:
            sys.exit(f"FAIL: timed out waiting for {what}")
        time.sleep(0.05)


def find(node, role, name=None):
    for child in walk(node):
        try:
            if child.get_role_name() == role and (name is None or child.get_name() == name):
                return child
        except GLib.Error:
            continue
    return None


def press(node):
    actions = node.get_action_iface()
    for i in range(actions.get_n_actions()):
        if actions.get_action_name(i) in ("Press", "press"):
            actions.do_action(i)
            return
    sys.exit(f"FAIL: {node.get_name()!r} cannot be pressed")


def expect(what, actual, wanted):
    if actual != wanted:
        sys.exit(f"FAIL: {what}: {actual!r}, wanted {wanted!r}")


def make_archive(seven_zip, archive, scratch, name, content):
    source = tempfile.mkdtemp(dir=scratch)
    with open(os.path.join(source, name), "w") as out:
        out.write(content)
    subprocess.run([seven_zip, "a", "-bd", "-spd", archive, os.path.join(source, name)],
                   check=True, stdout=subprocess.DEVNULL)


def row_names(table):
    return [table.get_accessible_at(row, 0).get_name() for row in range(table.get_n_rows())]


def main():
    program = sys.argv[1]
    seven_zip = os.path.join(os.path.dirname(program), "..", "libexec", "brellow", "7za")
    trash = os.path.join(os.environ["XDG_DATA_HOME"], "Trash", "files")
    scratch = tempfile.mkdtemp(dir=os.environ["HOME"])
    # Two archives to extract, one to keep.
    for archive, name, content in (("first one.zip", "alpha.txt", "alpha\n"),
                                   ("sec*ond.7z", "beta.txt", "beta\n"),
                                   ("kept.zip", "gamma.txt", "gamma\n")):
        make_archive(seven_zip, os.path.join(trash, archive), scratch, name, content)
    destination = os.path.join(os.environ["HOME"], "Chosen Folder")
    os.makedirs(destination)

    Atspi.get_desktop(0)  # starts the accessibility bus and its registry
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    window = subprocess.Popen([program], env=env)
    try:
        app = wait_for("the application on the accessibility bus", lambda: application(window.pid))
        press(wait_for("the Archives tab", lambda: find(app, "page tab", "Archives")))
        table = wait_for("the archive table", lambda: find(app, "table", "Archives")).get_table_iface()
        wait_for("three rows", lambda: table.get_n_rows() == 3)
        names = row_names(table)
        wanted = sorted([names.index("first one.zip"), names.index("sec*ond.7z")])
        for row in wanted:
            table.add_row_selection(row)
        wait_for("the selection", lambda: sorted(table.get_selected_rows()) == wanted)

        press(find(app, "push button", "Extract…"))
        chooser = wait_for("the folder chooser", lambda: find(app, "dialog"))
        folder = wait_for("the chooser's folder field",
                          lambda: next((node for node in walk(chooser) if node.get_role_name() == "text"
                                        and node.get_name() in ("Directory:", "Folder:")), None))
        folder.get_editable_text_iface().set_text_contents(destination)
        press(wait_for("the Select Folder button", lambda: find(chooser, "push button", "Select Folder")))

        wait_for("the extracted items", lambda: all(os.path.exists(os.path.join(destination, name))
                                                    for name in ("alpha.txt", "beta.txt")))
        wait_for("the extracted rows to go", lambda: table.get_n_rows() == 1)
        expect("the remaining row", row_names(table), ["kept.zip"])
        for name, content in (("alpha.txt", "alpha\n"), ("beta.txt", "beta\n")):
            with open(os.path.join(destination, name)) as extracted:
                expect(name, extracted.read(), content)
        expect("what the folder holds", sorted(os.listdir(destination)), ["alpha.txt", "beta.txt"])
        expect("what the Trash holds", sorted(os.listdir(trash)), ["kept.zip"])
    finally:
        window.send_signal(signal.SIGTERM)
        try:
            window.wait(timeout=30)
        except subprocess.TimeoutExpired:
            window.kill()
            window.wait()
    print("PASS: two archives extracted through the Archives tab")


if __name__ == "__main__":
    main()
