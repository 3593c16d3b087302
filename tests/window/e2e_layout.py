#!/usr/bin/python3
"""Opens the real brellow-settings on a small screen (E2E_SCREEN, e.g. at
QT_SCALE_FACTOR=2 on 1280x900, or at 3, where the window is at its minimum
size) and checks through the accessibility bus that every control of both
pages is showing and, with the page scrolled where needed, within the screen
and the window. Run by run_e2e.sh."""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from atspi_tree import (Atspi, application, check_cells_show, check_columns_readable, do_action, find,  # noqa: E402
                        wait_for, walk)

CONTROLS = ("push button", "check box", "radio button", "combo box", "page tab", "table")
SETTINGS = [("check box", "Compact automatically"), ("check box", "Delete old archives"),
            ("check box", "Delete securely"), ("check box", "Limit the Trash to"),
            ("check box", "Store already-compressed files without compressing them"),
            ("check box", "1 pass (random data)"),
            ("check box", "7 passes (US DoD 5220.22-M)"), ("check box", "35 passes (Gutmann)"),
            ("push button", "Compact Now"), ("push button", "Stop"), ("page tab", "Settings"),
            ("page tab", "Trash")]
SETTINGS_BOXES = ("Interval", "Interval unit", "Age", "Age unit", "Archive format", "Limit")


def logical_screen():
    width, height = os.environ["E2E_SCREEN"].split("x")[:2]
    scale = float(os.environ.get("QT_SCALE_FACTOR", "1"))
    # Qt gives extents in its own (scaled) pixels.
    return int(int(width) / scale), int(int(height) / scale)


def inside(extents, left, top, right, bottom):
    return (extents.x >= left and extents.y >= top and extents.x + extents.width <= right
            and extents.y + extents.height <= bottom)


def showing(node):
    return node.get_state_set().contains(Atspi.StateType.SHOWING)


def shown_controls(app):
    return [node for node in walk(app) if node.get_role_name() in CONTROLS and showing(node)
            and node.get_name() not in ("Scroll Left", "Scroll Right")]


def scroll_positions(app):
    """Each showing scroll bar at a few positions from one end to the other."""
    bars = [node for node in walk(app) if node.get_role_name() == "scroll bar" and showing(node)]
    yield None
    for bar in bars:
        value = bar.get_value_iface()
        low, high = value.get_minimum_value(), value.get_maximum_value()
        for step in range(9):
            value.set_current_value(low + (high - low) * step / 8)
            yield bar
        value.set_current_value(low)


def check_reachable(app, window, controls, what):
    width, height = logical_screen()
    frame = window.get_extents(Atspi.CoordType.SCREEN)
    if not inside(frame, 0, 0, width, height):
        sys.exit(f"FAIL: {what}: the window ({frame.x}, {frame.y}, {frame.width}x{frame.height}) "
                 f"is not within the screen ({width}x{height})")
    left = {id(node): node for node in controls}
    for _ in scroll_positions(app):
        for key, node in list(left.items()):
            if inside(node.get_extents(Atspi.CoordType.SCREEN), frame.x, frame.y, frame.x + frame.width,
                      frame.y + frame.height):
                del left[key]
        if not left:
            return
    names = [f"{node.get_role_name()} {node.get_name() or node.get_description()!r}" for node in left.values()]
    sys.exit(f"FAIL: {what}: never within the window: {', '.join(names)}")


def put_items():
    """A few items in the Trash, so that the table has rows to lay out."""
    trash = os.path.join(os.environ["XDG_DATA_HOME"], "Trash")
    for number in range(3):
        name = f"a somewhat long file name {number}.txt"
        with open(os.path.join(trash, "files", name), "w") as item:
            item.write("x" * 1000)
        with open(os.path.join(trash, "info", name + ".trashinfo"), "w") as info:
            info.write(f"[Trash Info]\nPath={os.environ['HOME']}/Documents/Projects/2024/{name}\n"
                       "DeletionDate=2024-05-01T10:00:00\n")


def main():
    program = sys.argv[1]
    put_items()
    Atspi.get_desktop(0)
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    window_process = subprocess.Popen([program], env=env)
    try:
        app = wait_for("the application on the accessibility bus", lambda: application(window_process.pid))
        window = wait_for("the window", lambda: app.get_child_at_index(0))
        status = wait_for("the status line", lambda: find(app, "label", description="Status"))
        wait_for("Helper is Ready", lambda: status.get_name() == "Helper is Ready")

        settings = []
        for role, name in SETTINGS:
            settings.append(wait_for(f"{role} {name}", lambda: find(app, role, name)))
        for description in SETTINGS_BOXES:
            settings.append(wait_for(f"combo box {description}", lambda: find(app, "combo box",
                                                                                description=description)))
        hidden = [node.get_name() for node in settings if not showing(node)]
        if hidden:
            sys.exit(f"FAIL: settings page: not showing: {hidden}")
        # Up to double scale the Helper box and Compact Now show without scrolling.
        if float(os.environ.get("QT_SCALE_FACTOR", "1")) <= 2:
            frame = window.get_extents(Atspi.CoordType.SCREEN)
            compact = find(app, "push button", "Compact Now").get_extents(Atspi.CoordType.SCREEN)
            if not inside(compact, frame.x, frame.y, frame.x + frame.width, frame.y + frame.height):
                sys.exit(f"FAIL: settings page: Compact Now ({compact.x}, {compact.y}) is not in view in the window "
                         f"({frame.x}, {frame.y}, {frame.width}x{frame.height})")
        check_reachable(app, window, settings, "settings page")

        do_action(find(app, "page tab", "Trash"), ("Press", "press", "Switch", "switch"))
        archives = wait_for("the Trash page", lambda: [node for node in shown_controls(app)
                                                       if node.get_role_name() != "page tab"])
        check_reachable(app, window, archives, "Trash page")
        # At double scale the table's columns still leave the folders readable.
        if float(os.environ.get("QT_SCALE_FACTOR", "1")) <= 2:
            table = find(app, "table", "Trash")
            check_columns_readable(table, "Trash page")
            # The name's start and the folder's last part show.
            wait_for("the rows", lambda: table.get_table_iface().get_n_rows() == 3)
            check_cells_show(table, find(app, "text", "Search"), 0, {0: "a somewhat long f", 1: "…/2024"},
                             "Trash page")
    finally:
        window_process.terminate()
        window_process.wait(timeout=60)
    print("PASS: every control of both pages can be reached on this screen")


if __name__ == "__main__":
    main()
