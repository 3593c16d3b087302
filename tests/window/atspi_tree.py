"""Finding a program's window on the accessibility bus (AT-SPI), shared by the
end-to-end test and the start-up benchmark."""

import os
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402,F401


def walk(node):
    """The node and everything under it, depth first."""
    if node is None:
        return
    yield node
    for i in range(node.get_child_count()):
        yield from walk(node.get_child_at_index(i))


def application(pid):
    """The accessible application of a process, or None while it has none."""
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_process_id() == pid:
            return app
    return None


# What the end-to-end drivers share: waiting, finding nodes, acting on them.

TIMEOUT = 60.0


def wait_for(what, condition, timeout=TIMEOUT):
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            sys.exit(f"FAIL: timed out waiting for {what}")
        time.sleep(0.05)


def find(app, role, name=None, description=None):
    for node in walk(app):
        try:
            if node.get_role_name() != role:
                continue
            if name is not None and node.get_name() != name:
                continue
            if description is not None and node.get_description() != description:
                continue
            return node
        except GLib.Error:
            continue  # a node that went away while the tree was walked
    return None


def do_action(node, names):
    for i in range(node.get_n_actions()):
        if node.get_action_name(i) in names:
            node.do_action(i)
            return
    sys.exit(f"FAIL: {node.get_name()!r} has none of the actions {names}")


def checked(node):
    return node.get_state_set().contains(Atspi.StateType.CHECKED)


def labelled_by(node):
    for relation in node.get_relation_set():
        if relation.get_relation_type() == Atspi.RelationType.LABELLED_BY:
            return relation.get_target(0).get_name()
    return None


def expect(what, actual, wanted):
    if actual != wanted:
        sys.exit(f"FAIL: {what}: {actual!r}, wanted {wanted!r}")


def helpers():
    found = set()
    for entry in os.listdir("/proc"):
        try:
            with open(f"/proc/{entry}/stat") as stat:
                fields = stat.read().rsplit(")", 1)
            if "brellowd" in fields[0] and fields[1].split()[0] not in ("Z", "X"):
                found.add(int(entry))
        except (OSError, IndexError):
            pass
    return found


def column_extents(table, title):
    """The screen extents of the table's column header named title, or None."""
    for column in range(table.get_n_columns()):
        header = table.get_column_header(column)
        if header is not None and header.get_name() == title:
            return header.get_extents(Atspi.CoordType.SCREEN)
    return None


def text_width(search, text):
    """The width the window's font gives text, read from a text field (the
    Trash page's search field, which is left empty again)."""
    iface = search.get_text_iface()
    search.get_editable_text_iface().set_text_contents(text)
    wait_for("the measured text", lambda: iface.get_text(0, -1) == text)
    width = iface.get_range_extents(0, len(text), Atspi.CoordType.SCREEN).width
    search.get_editable_text_iface().set_text_contents("")
    return width


def check_cells_show(table_node, search, row, wanted, what):
    """Each column of the row is at least as wide as the text wanted[column]
    takes (a cell cut shorter than that hides what tells items apart)."""
    table = table_node.get_table_iface()
    widths = {column: text_width(search, text) for column, text in wanted.items()}
    for column, width in widths.items():
        shown = table.get_accessible_at(row, column).get_extents(Atspi.CoordType.SCREEN).width
        if shown < width:
            sys.exit(f"FAIL: {what}: column {column} is {shown} px wide, {wanted[column]!r} needs {width} px")


def check_columns_readable(table_node, what):
    """Original Location has room for a folder path (about fourteen
    characters at least, not "…" alone) and it and Size lie within the
    table, not behind its edge."""
    table = table_node.get_table_iface()
    frame = table_node.get_extents(Atspi.CoordType.SCREEN)
    location = column_extents(table, "Original Location")
    size = column_extents(table, "Size")
    if location is None or size is None:
        sys.exit(f"FAIL: {what}: the Original Location or Size column is missing")
    if location.width < 100:
        sys.exit(f"FAIL: {what}: Original Location is {location.width} px wide in a table of {frame.width} px")
    for title, extents in (("Original Location", location), ("Size", size)):
        if extents.x < frame.x or extents.x + extents.width > frame.x + frame.width:
            sys.exit(f"FAIL: {what}: the {title} column ({extents.x}+{extents.width}) lies outside "
                     f"the table ({frame.x}+{frame.width})")
