#!/usr/bin/python3
"""Drives the Trash tab of the real brellow-settings through the
accessibility bus, as a user would. First run: packed and unpacked items
listed by their own names under the column headers, with room for their
folders; the search field filters; the buttons disabled with nothing
selected; Escape clears a selection and leaves the window open; Delete asks,
Cancel keeps both selected items, Delete removes them; Restore brings a packed
item back to where it was trashed from, and says so when it came back under
another name; Extract… into a chosen folder; a restore in a terminal takes the
row away within two seconds; Empty Trash asks, then empties the Trash. Second
run, from a copy of the
program whose srm waits for a gate file: the window is closed while the first
of three secure deletions runs, and every archive is either whole with its
trash info or gone with it. Run by run_e2e.sh."""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from atspi_tree import Atspi, GLib, application, check_columns_readable, walk  # noqa: E402

TIMEOUT = 60.0
BUTTONS = ("Restore", "Delete", "Delete Securely", "Extract…", "Show Contents")
HEADERS = ["Name", "Original Location", "Deleted", "Size", "Packed", "Expires"]
ESCAPE_KEYCODE = 9   # X keycode of Escape


def wait_for(what, condition, timeout=TIMEOUT):
    deadline = time.monotonic() + timeout
    while True:
        try:
            value = condition()
        except (GLib.Error, AttributeError):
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


def find_question(app, button="Delete"):
    """The question a delete asks: an alert (or dialog) with a Delete button."""
    for role in ("alert", "dialog"):
        for node in walk(app):
            try:
                if node.get_role_name() == role and find(node, "push button", button):
                    return node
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


def enabled(node):
    return node.get_state_set().contains(Atspi.StateType.ENABLED)


def expect(what, actual, wanted):
    if actual != wanted:
        sys.exit(f"FAIL: {what}: {actual!r}, wanted {wanted!r}")


def make_archive(seven_zip, trash, archive, scratch, name, content, original_folder=None):
    """Packs name into the Trash as archive, with trash info as the helper
    writes it (the item's place plus the archive's suffix)."""
    source = tempfile.mkdtemp(dir=scratch)
    with open(os.path.join(source, name), "w") as out:
        out.write(content)
    subprocess.run([seven_zip, "a", "-bd", "-spd", os.path.join(trash, archive), os.path.join(source, name)],
                   check=True, stdout=subprocess.DEVNULL)
    folder = original_folder or os.environ["HOME"]
    suffix = archive[len(name):] if archive.startswith(name) else ""
    with open(info_of(trash, archive), "w") as info:
        info.write(f"[Trash Info]\nPath={os.path.join(folder, name)}{suffix}\n"
                   f"DeletionDate=2024-05-01T10:00:00\nX-Brellow-OriginalSize={len(content)}\n")


def info_of(trash, archive):
    return os.path.join(os.path.dirname(trash), "info", archive + ".trashinfo")


def row_names(table):
    """The Name cells; read again while the page reloads under the walk."""
    for _ in range(100):
        try:
            return [table.get_accessible_at(row, 0).get_name() for row in range(table.get_n_rows())]
        except (GLib.Error, AttributeError):
            time.sleep(0.05)
    sys.exit("FAIL: the table's rows could not be read")


def select(table, names):
    for row in range(table.get_n_rows()):
        table.remove_row_selection(row)
    current = row_names(table)
    wanted = sorted(current.index(name) for name in names)
    for row in wanted:
        table.add_row_selection(row)
    wait_for("the selection", lambda: sorted(table.get_selected_rows()) == wanted)


def start(program):
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    window = subprocess.Popen([program], env=env)
    app = wait_for("the application on the accessibility bus", lambda: application(window.pid))
    press(wait_for("the Trash tab", lambda: find(app, "page tab", "Trash")))
    table = wait_for("the Trash table", lambda: find(app, "table", "Trash")).get_table_iface()
    return window, app, table


def close(window):
    window.send_signal(signal.SIGTERM)
    try:
        return window.wait(timeout=30)
    except subprocess.TimeoutExpired:
        window.kill()
        window.wait()
        return None


def header_texts(table):
    texts = []
    for column in range(table.get_n_columns()):
        header = table.get_column_header(column)
        texts.append(header.get_name() if header is not None else table.get_column_description(column))
    return texts


def message(app):
    node = next((node for node in walk(app) if node.get_role_name() == "label"
                 and node.get_description() == "Outcome of the last operation"), None)
    return node.get_name() if node is not None else ""


def put_unpacked(trash, name, content, original):
    with open(os.path.join(trash, name), "w") as out:
        out.write(content)
    with open(info_of(trash, name), "w") as info:
        info.write(f"[Trash Info]\nPath={original}\nDeletionDate=2024-06-01T10:00:00\n")


def browse(program, seven_zip, trash, scratch):
    documents = os.path.join(os.environ["HOME"], "Documents")
    os.makedirs(documents)
    # An unpacked item whose place is taken by then: it comes back renamed.
    put_unpacked(trash, "loose.txt", "trashed\n", os.path.join(documents, "loose.txt"))
    with open(os.path.join(documents, "loose.txt"), "w") as own:
        own.write("the user's own\n")
    for archive, name, content in (("first one.zip", "alpha.txt", "alpha\n"),
                                   ("sec*ond.7z", "beta.txt", "beta\n"),
                                   ("kept.zip", "gamma.txt", "gamma\n"),
                                   ("old a.zip", "old a", "a\n"),
                                   ("old b.7z", "old b", "b\n")):
        make_archive(seven_zip, trash, archive, scratch, name, content)
    make_archive(seven_zip, trash, "notes.txt.zip", scratch, "notes.txt", "my notes\n", documents)
    destination = os.path.join(os.environ["HOME"], "Chosen Folder")
    os.makedirs(destination)

    window, app, table = start(program)
    try:
        wait_for("seven rows", lambda: table.get_n_rows() == 7)
        # Packed items by their own names, newest deleted first.
        expect("the rows", row_names(table)[0], "loose.txt")
        expect("the rows", sorted(row_names(table)),
               ["alpha.txt", "beta.txt", "gamma.txt", "loose.txt", "notes.txt", "old a", "old b"])
        # Expires shows only while old items are deleted.
        expect("the column headers", [text for text in header_texts(table) if text != "Expires"], HEADERS[:-1])
        check_columns_readable(find(app, "table", "Trash"), "the Trash page at its default size")
        for name in BUTTONS:
            button = find(app, "push button", name)
            expect(f"{name} enabled with nothing selected", enabled(button), False)
        wait_for("the status line", lambda: any((node.get_name() or "").startswith("7 items, ")
                                                for node in walk(app) if node.get_role_name() == "label"))

        # The search field filters as one types, by name or folder.
        search = find(app, "text", "Search")
        search.get_editable_text_iface().set_text_contents("Documents")
        wait_for("the search's rows", lambda: sorted(row_names(table)) == ["loose.txt", "notes.txt"])
        search.get_editable_text_iface().set_text_contents("")
        wait_for("every row again", lambda: table.get_n_rows() == 7)

        # Escape clears a selection and leaves the window open.
        # A click on a row selects it and gives the table the keyboard (keys
        # go to the window under the pointer: Xvfb runs no window manager).
        cell = table.get_accessible_at(row_names(table).index("gamma.txt"), 0)
        frame = cell.get_extents(Atspi.CoordType.SCREEN)
        Atspi.generate_mouse_event(frame.x + frame.width // 2, frame.y + frame.height // 2, "b1c")
        wait_for("the clicked row's selection", lambda: len(table.get_selected_rows()) == 1)
        Atspi.generate_keyboard_event(ESCAPE_KEYCODE, None, Atspi.KeySynthType.PRESSRELEASE)
        wait_for("the selection to clear", lambda: table.get_selected_rows() == [])
        time.sleep(0.5)   # a closing window would be gone by now
        expect("the window after Escape", window.poll(), None)

        # Delete asks; Cancel keeps both, Delete removes both.
        select(table, ["old a", "old b"])
        wait_for("Delete enabled", lambda: enabled(find(app, "push button", "Delete")))
        press(find(app, "push button", "Delete"))
        question = wait_for("the question", lambda: find_question(app))
        wait_for("the question's text", lambda: any("Delete 2 items for good?" in (node.get_name() or "")
                                                     for node in walk(question)))
        press(find(question, "push button", "Cancel"))
        wait_for("the question to go", lambda: find_question(app) is None)
        for archive in ("old a.zip", "old b.7z"):
            expect(f"{archive} after Cancel", os.path.exists(os.path.join(trash, archive)), True)
            expect(f"{archive}'s info after Cancel", os.path.exists(info_of(trash, archive)), True)
        expect("the rows after Cancel", table.get_n_rows(), 7)
        press(find(app, "push button", "Delete"))
        question = wait_for("the question", lambda: find_question(app))
        press(find(question, "push button", "Delete"))
        wait_for("the deleted rows to go", lambda: table.get_n_rows() == 5)
        for archive in ("old a.zip", "old b.7z"):
            expect(f"{archive} after Delete", os.path.exists(os.path.join(trash, archive)), False)
            expect(f"{archive}'s info after Delete", os.path.exists(info_of(trash, archive)), False)

        # Extract… into a chosen folder.
        select(table, ["alpha.txt", "beta.txt"])
        wait_for("Extract… enabled", lambda: enabled(find(app, "push button", "Extract…")))
        press(find(app, "push button", "Extract…"))
        chooser = wait_for("the folder chooser", lambda: find(app, "dialog"))
        folder = wait_for("the chooser's folder field",
                          lambda: next((node for node in walk(chooser) if node.get_role_name() == "text"
                                        and node.get_name() in ("Directory:", "Folder:")), None))
        folder.get_editable_text_iface().set_text_contents(destination)
        press(wait_for("the Select Folder button", lambda: find(chooser, "push button", "Select Folder")))

        wait_for("the extracted items", lambda: all(os.path.exists(os.path.join(destination, name))
                                                    for name in ("alpha.txt", "beta.txt")))
        wait_for("the extracted rows to go", lambda: table.get_n_rows() == 3)
        for name, content in (("alpha.txt", "alpha\n"), ("beta.txt", "beta\n")):
            with open(os.path.join(destination, name)) as extracted:
                expect(name, extracted.read(), content)
        expect("what the folder holds", sorted(os.listdir(destination)), ["alpha.txt", "beta.txt"])

        # Restore puts each item back where it was trashed from, and says
        # which came back under another name.
        select(table, ["notes.txt", "loose.txt"])
        wait_for("Restore enabled", lambda: enabled(find(app, "push button", "Restore")))
        press(find(app, "push button", "Restore"))
        restored = os.path.join(documents, "notes.txt")
        wait_for("the restored item", lambda: os.path.exists(restored))
        wait_for("the restored rows to go", lambda: row_names(table) == ["gamma.txt"])
        with open(restored) as item:
            expect("the restored item", item.read(), "my notes\n")
        expect("the restored archive's info", os.path.exists(info_of(trash, "notes.txt.zip")), False)
        with open(os.path.join(documents, "loose (restored).txt")) as item:
            expect("the renamed item", item.read(), "trashed\n")
        wait_for("the result naming the renamed item",
                 lambda: "“loose.txt” came back as “loose (restored).txt”" in message(app))

        # A restore in a terminal takes the row away within two seconds.
        put_unpacked(trash, "from terminal.txt", "t\n", os.path.join(documents, "from terminal.txt"))
        wait_for("the new row", lambda: "from terminal.txt" in row_names(table), timeout=2.0)
        brellow = os.path.join(os.path.dirname(os.path.abspath(program)), "brellow")
        subprocess.run([brellow, "restore", "kept.zip"], check=True, stdout=subprocess.DEVNULL)
        wait_for("the row restored in a terminal to go", lambda: row_names(table) == ["from terminal.txt"],
                 timeout=2.0)

        # Empty Trash asks, then empties the Trash.
        press(find(app, "push button", "Empty Trash…"))
        question = wait_for("the Empty Trash question", lambda: find_question(app, "Empty Trash"))
        wait_for("the question's text", lambda: any("Empty the Trash? 1 item" in (node.get_name() or "")
                                                     for node in walk(question)))
        press(find(question, "push button", "Empty Trash"))
        wait_for("the empty table", lambda: table.get_n_rows() == 0)
        expect("what the Trash holds", os.listdir(trash), [])
        expect("what the Trash's info holds", os.listdir(os.path.join(os.path.dirname(trash), "info")), [])
    finally:
        close(window)


def gated_copy(program, gate_started, gate_go):
    """A copy of the program beside resources of its own, whose srm waits for
    gate_go before it starts its first removal."""
    real = os.path.join(os.path.dirname(os.path.abspath(program)), "..", "libexec", "brellow")
    top = tempfile.mkdtemp(dir=os.environ["HOME"])
    os.makedirs(os.path.join(top, "bin"))
    resources = os.path.join(top, "libexec", "brellow")
    os.makedirs(resources)
    copy = os.path.join(top, "bin", "brellow-settings")
    shutil.copy2(program, copy)
    for name in ("brellowd", "7za", "BrellowLauncher.app"):
        os.symlink(os.path.realpath(os.path.join(real, name)), os.path.join(resources, name))
    srm = os.path.join(resources, "srm")
    with open(srm, "w") as script:
        script.write(f"#!/bin/sh\nif [ ! -e '{gate_started}' ]; then\n  : > '{gate_started}'\n"
                     f"  while [ ! -e '{gate_go}' ]; do sleep 0.05; done\nfi\n"
                     f"exec '{os.path.realpath(os.path.join(real, 'srm'))}' \"$@\"\n")
    os.chmod(srm, 0o755)
    return copy


def close_during_delete(program, seven_zip, trash, scratch):
    started = os.path.join(scratch, "srm started")
    go = os.path.join(scratch, "srm go")
    copy = gated_copy(program, started, go)
    names = ["c1.zip", "c2.zip", "c3.zip"]
    for archive in names:
        make_archive(seven_zip, trash, archive, scratch, archive[:-4], archive)

    window, app, table = start(copy)
    try:
        wait_for("three rows", lambda: table.get_n_rows() == 3)
        select(table, [archive[:-4] for archive in names])
        wait_for("Delete Securely enabled", lambda: enabled(find(app, "push button", "Delete Securely")))
        press(find(app, "push button", "Delete Securely"))
        question = wait_for("the question", lambda: find_question(app))
        press(find(question, "push button", "Delete"))
        wait_for("the first secure removal", lambda: os.path.exists(started))
        window.send_signal(signal.SIGTERM)   # the window closes mid-operation
        open(go, "w").close()
        status = window.wait(timeout=TIMEOUT)
    finally:
        if window.poll() is None:
            window.kill()
            window.wait()
    expect("the window's exit status", status, 0)
    gone = 0
    for archive in names:
        whole = os.path.exists(os.path.join(trash, archive))
        expect(f"{archive}'s info", os.path.exists(info_of(trash, archive)), whole)
        gone += not whole
    if gone < 1:
        sys.exit("FAIL: the secure removal in hand was not finished")


def main():
    program = sys.argv[1]
    seven_zip = os.path.join(os.path.dirname(program), "..", "libexec", "brellow", "7za")
    trash = os.path.join(os.environ["XDG_DATA_HOME"], "Trash", "files")
    scratch = tempfile.mkdtemp(dir=os.environ["HOME"])
    Atspi.get_desktop(0)  # starts the accessibility bus and its registry
    browse(program, seven_zip, trash, scratch)
    close_during_delete(program, seven_zip, trash, scratch)
    print("PASS: the Trash tab lists, searches, deletes after asking, restores, extracts, follows the Trash, "
          "empties it, and finishes the item in hand on close")


if __name__ == "__main__":
    main()
