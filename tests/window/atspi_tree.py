"""Finding a program's window on the accessibility bus (AT-SPI), shared by the
end-to-end test and the start-up benchmark."""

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
