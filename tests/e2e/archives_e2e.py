#!/usr/bin/python3
# End-to-end test of the settings window's Archives tab, driven through the
# accessibility bus as a user would: select two archives, press "Extract…",
# choose a folder in the chooser, then find the items in that folder and the
# rows gone from the table.
#
# Usage (under Xvfb and a private session bus, see run_archives_e2e.sh):
#   archives_e2e.py SETTINGS_PROGRAM SEVEN_ZIP
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

TIMEOUT = 60


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def wait_for(condition, what, timeout=TIMEOUT):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        try:
            result = condition()
        except gi.repository.GLib.Error:
            result = None
        if result:
            return result
        time.sleep(0.1)
    fail("timed out waiting for " + what)


def descendants(node, depth=0):
    if node is None or depth > 40:
        return
    yield node
    for i in range(node.get_child_count()):
        yield from descendants(node.get_child_at_index(i), depth + 1)


def find(root, role, name=None):
    for node in descendants(root):
        if node.get_role_name() == role and (name is None or node.get_name() == name):
            return node
    return None


def press(node):
    actions = node.get_action_iface()
    for i in range(actions.get_n_actions()):
        if actions.get_action_name(i) == "Press":
            actions.do_action(i)
            return
    fail("no Press action on " + node.get_name())


def make_archive(seven_zip, archive, folder, name, content):
    source = os.path.join(folder, "src-" + name)
    os.makedirs(source)
    with open(os.path.join(source, name), "w") as out:
        out.write(content)
    subprocess.run([seven_zip, "a", "-bd", "-spd", archive, os.path.join(source, name)],
                   check=True, stdout=subprocess.DEVNULL)


def main():
    settings, seven_zip = sys.argv[1], sys.argv[2]
    work = tempfile.mkdtemp(prefix="brellow-e2e-")
    app = None
    try:
        home = os.path.join(work, "home")
        trash = os.path.join(home, ".local/share/Trash")
        os.makedirs(os.path.join(trash, "files"))
        os.makedirs(os.path.join(trash, "info"))
        # Two archives to extract, one to keep.
        make_archive(seven_zip, os.path.join(trash, "files/first one.zip"), work, "alpha.txt", "alpha\n")
        make_archive(seven_zip, os.path.join(trash, "files/sec*ond.7z"), work, "beta.txt", "beta\n")
        make_archive(seven_zip, os.path.join(trash, "files/zz kept.zip"), work, "gamma.txt", "gamma\n")
        destination = os.path.join(work, "Chosen Folder")
        os.makedirs(destination)

        Atspi.get_desktop(0)   # starts the accessibility bus and registry
        env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_DATA_HOME=os.path.join(home, ".local/share"),
                   QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        app = subprocess.Popen([settings], env=env)

        def application():
            desktop = Atspi.get_desktop(0)
            for i in range(desktop.get_child_count()):
                child = desktop.get_child_at_index(i)
                if child is not None and child.get_process_id() == app.pid:
                    return child
            return None

        # The window's role depends on its kind of widget: take the first top level.
        window = wait_for(lambda: application() and application().get_child_count() > 0 and
                          application().get_child_at_index(0), "the settings window")
        press(wait_for(lambda: find(window, "page tab", "Archives"), "the Archives tab"))
        table = wait_for(lambda: find(window, "table", "Archives"), "the archive table")
        table_iface = table.get_table_iface()
        wait_for(lambda: table_iface.get_n_rows() == 3, "three rows")
        names = [table_iface.get_accessible_at(row, 0).get_name() for row in range(3)]
        wanted = [names.index("first one.zip"), names.index("sec*ond.7z")]
        for row in wanted:
            table_iface.add_row_selection(row)
        wait_for(lambda: sorted(table_iface.get_selected_rows()) == sorted(wanted), "the selection")

        press(find(window, "push button", "Extract…"))
        dialog = wait_for(lambda: find(application(), "dialog"), "the folder chooser")
        directory = wait_for(lambda: next((n for n in descendants(dialog)
                                           if n.get_role_name() == "text" and
                                           n.get_name() in ("Directory:", "Folder:")), None),
                             "the chooser's folder field")
        directory.get_editable_text_iface().set_text_contents(destination)
        press(wait_for(lambda: find(dialog, "push button", "Select Folder"), "the Select Folder button"))

        wait_for(lambda: os.path.exists(os.path.join(destination, "alpha.txt")) and
                 os.path.exists(os.path.join(destination, "beta.txt")), "the extracted items")
        wait_for(lambda: table_iface.get_n_rows() == 1, "the extracted rows to go")
        remaining = table_iface.get_accessible_at(0, 0).get_name()
        if remaining != "zz kept.zip":
            fail("the table still lists " + remaining)
        for name, content in (("alpha.txt", "alpha\n"), ("beta.txt", "beta\n")):
            with open(os.path.join(destination, name)) as extracted:
                if extracted.read() != content:
                    fail(name + " was not extracted whole")
        if os.path.exists(os.path.join(destination, "gamma.txt")):
            fail("an unselected archive was extracted")
        left = sorted(os.listdir(os.path.join(trash, "files")))
        if left != ["zz kept.zip"]:
            fail("the Trash holds " + repr(left))
        print("PASS: two archives extracted through the Archives tab")
    finally:
        if app is not None:
            end_settings_and_helper(app, os.path.join(work, "home"))
        shutil.rmtree(work, ignore_errors=True)


def helpers_of(home):
    """The brellowd processes started for this test's home folder."""
    pids = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/comm" % entry) as comm:
                if comm.read().strip() != "brellowd":
                    continue
            with open("/proc/%s/environ" % entry, "rb") as environ:
                if ("HOME=" + home).encode() in environ.read().split(b"\0"):
                    pids.append(int(entry))
        except OSError:
            continue
    return pids


def end_settings_and_helper(app, home):
    # SIGTERM quits the window as a user would; with automatic compaction off
    # it tells the helper it started to quit as well.
    app.send_signal(signal.SIGTERM)
    try:
        app.wait(timeout=30)
    except subprocess.TimeoutExpired:
        app.kill()
        app.wait()
    end = time.monotonic() + 30
    while helpers_of(home) and time.monotonic() < end:
        time.sleep(0.1)
    for pid in helpers_of(home):
        os.kill(pid, signal.SIGTERM)


if __name__ == "__main__":
    main()
