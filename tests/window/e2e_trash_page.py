#!/usr/bin/python3
"""Drives the Trash page of the real brellow-settings through the
accessibility bus with the keyboard a file manager's user reaches for: the
Name and Original Location columns read whole at the default size; a search
that matches nothing says so and offers Clear Search; the Sort By menu sorts;
Shift+F10 and the Menu key open the context menu at the current row; Undo
(its button, then Ctrl+Z) puts a restored item back in the Trash with a new
deletion date; Show Contents shows a packed folder as a tree; Escape in the
search clears it, then leaves the field, and only then closes the window.
Run by run_e2e.sh."""

import os
import sys
import time
import warnings

warnings.simplefilter("ignore", DeprecationWarning)

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from atspi_tree import Atspi, GLib, walk  # noqa: E402
from e2e_archives import (close, expect, find, info_of, press, put_unpacked, row_names, select, start,  # noqa: E402
                          wait_for)
import subprocess  # noqa: E402

# X key codes.
ESCAPE, SHIFT, CONTROL, F10, MENU, Z = 9, 50, 37, 76, 135, 52
RETURN, UP, DOWN = 36, 111, 116
NAME = "Quarterly report (final).odt"
FOLDER = "Documents/Projects/Customers/2026"


def key(code, *modifiers):
    for modifier in modifiers:
        Atspi.generate_keyboard_event(modifier, None, Atspi.KeySynthType.PRESS)
    Atspi.generate_keyboard_event(code, None, Atspi.KeySynthType.PRESSRELEASE)
    for modifier in reversed(modifiers):
        Atspi.generate_keyboard_event(modifier, None, Atspi.KeySynthType.RELEASE)


def click(node):
    frame = node.get_extents(Atspi.CoordType.SCREEN)
    Atspi.generate_mouse_event(frame.x + frame.width // 2, frame.y + frame.height // 2, "b1c")


def act(node, names=("Press", "press", "Click", "click", "Toggle", "toggle", "ShowMenu")):
    for i in range(node.get_n_actions()):
        if node.get_action_name(i) in names:
            node.do_action(i)
            return
    sys.exit(f"FAIL: {node.get_name()!r} offers none of {names}")


def by_name(app, name, roles):
    for node in walk(app):
        try:
            if node.get_name() == name and node.get_role_name() in roles:
                return node
        except GLib.Error:
            continue
    return None


def showing(node):
    return node is not None and node.get_state_set().contains(Atspi.StateType.SHOWING)


def text_width(search, text):
    """The width the window's font gives text, read from the search field."""
    search.get_editable_text_iface().set_text_contents(text)
    iface = search.get_text_iface()
    wait_for("the measured text", lambda: iface.get_text(0, -1) == text)
    return iface.get_range_extents(0, len(text), Atspi.CoordType.SCREEN).width


def cell(table, row_name, column):
    return table.get_accessible_at(row_names(table).index(row_name), column)


def put_packed_folder(seven_zip, trash, scratch):
    tree = os.path.join(scratch, "Project X")
    os.makedirs(os.path.join(tree, "src", "lib"))
    for path, content in (("README", "read me\n"), ("src/lib/a.c", "int a;\n")):
        with open(os.path.join(tree, path), "w") as out:
            out.write(content)
    subprocess.run([seven_zip, "a", "-bd", "-spd", os.path.join(trash, "Project X.7z"), tree], check=True,
                   stdout=subprocess.DEVNULL)
    with open(info_of(trash, "Project X.7z"), "w") as info:
        info.write(f"[Trash Info]\nPath={os.environ['HOME']}/Project%20X.7z\nDeletionDate=2024-04-01T10:00:00\n"
                   "X-Brellow-OriginalSize=15\n")


def main():
    program = sys.argv[1]
    seven_zip = os.path.join(os.path.dirname(program), "..", "libexec", "brellow", "7za")
    trash = os.path.join(os.environ["XDG_DATA_HOME"], "Trash", "files")
    home = os.environ["HOME"]
    scratch = os.path.join(home, "scratch")
    os.makedirs(scratch)
    put_unpacked(trash, NAME, "q\n", os.path.join(home, FOLDER, NAME))
    put_unpacked(trash, "notes.txt", "my notes\n", os.path.join(home, "Documents", "notes.txt"))
    put_unpacked(trash, "alpha.txt", "a\n", os.path.join(home, "Music", "alpha.txt"))
    put_packed_folder(seven_zip, trash, scratch)
    Atspi.get_desktop(0)
    window, app, table = start(program)
    table_node = find(app, "table", "Trash")
    try:
        wait_for("four rows", lambda: table.get_n_rows() == 4)
        search = find(app, "text", "Search")

        # At the default size a typical name and its folder read whole.
        location = "~/" + FOLDER
        expect("the folder shown", cell(table, NAME, 1).get_name(), location)
        needs = {0: text_width(search, NAME), 1: text_width(search, location)}
        search.get_editable_text_iface().set_text_contents("")
        wait_for("every row again", lambda: table.get_n_rows() == 4)
        for column, width in needs.items():
            shown = cell(table, NAME, column).get_extents(Atspi.CoordType.SCREEN).width
            if shown < width:
                sys.exit(f"FAIL: column {column} is {shown} px wide for a text of {width} px")

        # A search without matches says so and offers Clear Search.
        search.get_editable_text_iface().set_text_contents("zzz")
        wait_for("the no-match line", lambda: showing(by_name(app, "Nothing in the Trash matches “zzz”.", ("label",))))
        press(wait_for("Clear Search", lambda: by_name(app, "Clear Search", ("push button",))))
        wait_for("every row after Clear Search", lambda: table.get_n_rows() == 4)
        expect("the search after Clear Search", search.get_text_iface().get_text(0, -1), "")
        if any("Trash is empty" in (node.get_name() or "") for node in walk(app)):
            sys.exit("FAIL: the page says the Trash is empty")

        # Sort By: Name, then Descending (the last item), by the keys.
        # Pop-up menus are not children of the application on the bus, so
        # the menus are driven by keys and judged by what they do.
        sort = wait_for("Sort by", lambda: by_name(app, "Sort by", ("push button", "toggle button")))
        for keys, wanted in (((DOWN,), ["alpha.txt", "notes.txt", "Project X", NAME]),
                             ((UP,), [NAME, "Project X", "notes.txt", "alpha.txt"])):
            click(sort)
            time.sleep(0.3)   # the menu opens
            for code in keys + (RETURN,):
                key(code)
            wait_for(f"rows sorted after {keys}", lambda: row_names(table) == wanted)

        # Shift+F10, then the Menu key, open the context menu at the current
        # row: its first item restores that row's item; Undo (the button,
        # then Ctrl+Z) puts it back in the Trash with a new deletion date.
        restored = os.path.join(home, "Documents", "notes.txt")
        for menu_keys, undo_by_key in (((F10, SHIFT), False), ((MENU,), True)):
            click(cell(table, "notes.txt", 0))
            wait_for("the clicked row", lambda: table.get_selected_rows() == [row_names(table).index("notes.txt")])
            key(*menu_keys)
            time.sleep(0.3)   # the menu opens
            key(DOWN)
            key(RETURN)
            wait_for(f"the item restored through the menu of {menu_keys}", lambda: os.path.exists(restored))
            undo = wait_for("Undo", lambda: showing(by_name(app, "Undo", ("push button",)))
                            and by_name(app, "Undo", ("push button",)))
            if undo_by_key:
                click(cell(table, NAME, 0))
                key(Z, CONTROL)
            else:
                press(undo)
            wait_for("the item back in the Trash", lambda: not os.path.exists(restored)
                     and "notes.txt" in row_names(table))
            with open(info_of(trash, "notes.txt")) as info:
                text = info.read()
            expect("the Path kept", f"Path={restored}\n" in text, True)
            if "DeletionDate=2024-06-01" in text:
                sys.exit("FAIL: Undo kept the old deletion date")
            wait_for("Undo to go", lambda: not showing(by_name(app, "Undo", ("push button",))))

        # Show Contents shows the packed folder as folders that open.
        select(table, ["Project X"])
        press(wait_for("Show Contents", lambda: by_name(app, "Show Contents", ("push button",))))
        tree = wait_for("the contents tree", lambda: by_name(app, "Contents", ("tree table", "tree")))
        names = lambda: [node.get_name() for node in walk(tree) if node.get_role_name() in ("table cell", "tree item")]
        wait_for("the folder's entries", lambda: {"Project X", "README", "src"} <= set(names()))
        top = next(node for node in walk(tree) if node.get_name() == "Project X")
        expect("Project X opens", top.get_state_set().contains(Atspi.StateType.EXPANDABLE), True)
        if "Project X/README" in names():
            sys.exit("FAIL: the contents show full paths")
        dialog = next(node for node in walk(app) if node.get_role_name() == "dialog")
        press(find(dialog, "push button", "Close"))
        wait_for("the dialog to close", lambda: by_name(app, "Contents", ("tree table", "tree")) is None)

        # Escape in the search: clears it, leaves the field, then closes.
        for row in range(table.get_n_rows()):
            table.remove_row_selection(row)
        click(search)
        search.get_editable_text_iface().set_text_contents("notes")
        wait_for("one row", lambda: table.get_n_rows() == 1)
        key(ESCAPE)
        wait_for("the search to clear", lambda: search.get_text_iface().get_text(0, -1) == "")
        wait_for("every row", lambda: table.get_n_rows() == 4)
        key(ESCAPE)
        wait_for("the field to lose the focus",
                 lambda: not search.get_state_set().contains(Atspi.StateType.FOCUSED))
        time.sleep(0.5)   # a closing window would be gone by now
        expect("the window after two Escapes", window.poll(), None)
        key(ESCAPE)
        wait_for("the window to close", lambda: window.poll() is not None, timeout=30)
    finally:
        close(window)
    print("PASS: the Trash page reads whole, says when nothing matches, sorts and opens its menu by keyboard, "
          "undoes a restore, shows contents as a tree, and takes Escape step by step")


if __name__ == "__main__":
    main()
