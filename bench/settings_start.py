#!/usr/bin/python3
"""Driver of settings_start.sh: starts each program RUNS times, alternating,
and times it until its text shows on the accessibility bus. The settings
window is timed twice: starting its own helper, and finding one already
running; the helper's own start-up (to its start-up log line) is timed too,
for the goal of the first.

The moment the text shows is taken from the accessibility bus's own messages,
stamped as they arrive on a thread of their own: the text's name-change event
when the label took the text after its program joined the bus, or else the
program's joining (the registry's "add" of it), when the label read the text
from the start. A program learns of the registered listeners before it joins,
so every later change is announced. Walking the tree (tens of blocking calls
for the settings window, a few for the bare one) only confirms the text; the
walk's own figure is printed too, as the time to find the text by walking."""

import collections
import os
import shutil
import signal
import statistics
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "window"))
from atspi_tree import Atspi, GLib, application  # noqa: E402
from gi.repository import Gio  # noqa: E402

REGISTRY_ROOT = "/org/a11y/atspi/accessible/root"
EVENT_OBJECT = "org.a11y.atspi.Event.Object"


class BusWatch:
    """The accessibility bus's "add" of programs and its name changes, each
    stamped when it arrives. GDBus calls the filter on its worker thread, so
    a walk in progress on the main thread delays no stamp."""

    def __init__(self):
        # Programs announce name changes only while someone listens for them.
        self.listener = Atspi.EventListener.new(lambda event: None)
        self.listener.register("object:property-change:accessible-name")
        session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                                    GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, -1, None).unpack()[0]
        flags = Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION
        self.bus = Gio.DBusConnection.new_for_address_sync(address, flags, None, None)
        self.lock = threading.Lock()
        self.joined, self.renamed = [], []
        self.bus.add_filter(self._arrived)
        for rule in (f"type='signal',interface='{EVENT_OBJECT}',member='ChildrenChanged',path='{REGISTRY_ROOT}'",
                     f"type='signal',interface='{EVENT_OBJECT}',member='PropertyChange',arg0='accessible-name'"):
            self.bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "AddMatch",
                               GLib.Variant("(s)", (rule,)), None, Gio.DBusCallFlags.NONE, -1, None)

    def _arrived(self, bus, message, incoming):
        now = time.monotonic()
        if not incoming or message.get_interface() != EVENT_OBJECT:
            return message
        body = message.get_body()
        if message.get_member() == "ChildrenChanged" and message.get_path() == REGISTRY_ROOT:
            if body is not None and body[0] == "add":
                with self.lock:
                    self.joined.append((now, body[3][0]))
        elif message.get_member() == "PropertyChange":
            if body is not None and body[0] == "accessible-name":
                with self.lock:
                    self.renamed.append((now, message.get_sender(), message.get_path()))
        return message

    def clear(self):
        with self.lock:
            self.joined.clear()
            self.renamed.clear()

    def name_of(self, sender, path):
        try:
            reply = self.bus.call_sync(sender, path, "org.freedesktop.DBus.Properties", "Get",
                                       GLib.Variant("(ss)", ("org.a11y.atspi.Accessible", "Name")),
                                       GLib.VariantType("(v)"), Gio.DBusCallFlags.NONE, 5000, None)
        except GLib.Error:
            return None
        return reply.unpack()[0]

    def caught_up(self):
        """Returns once every message the bus daemon sent this connection so
        far has been stamped: it answers a call after them, in order."""
        self.bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetId", None,
                           GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, -1, None)

    def shown_at(self, text, seen):
        """When the text showed, given that a walk found it at seen: the last
        renaming of a label that reads it, or the program's joining the bus;
        seen when the bus told neither. Also which it was."""
        # The program announced the renaming before it answered the walk,
        # but on another connection: it may be stamped after seen.
        self.caught_up()
        with self.lock:
            joined, renamed = list(self.joined), list(self.renamed)
        if not joined:
            return seen, "walk"
        joined_at, program = joined[0]
        last_renamed = {}
        for at, sender, path in renamed:
            if sender == program:
                last_renamed[path] = at
        times = [at for path, at in last_renamed.items() if self.name_of(program, path) == text]
        if times:
            return min(min(times), seen), "name change"
        return min(joined_at, seen), "joining"


# Lists and combo boxes hold no status text: their items (41 in the settings
# window) are not walked, so a look costs little beside the bare window's.
SKIPPED_ROLES = {"combo box", "list", "menu", "page tab list"}


def labels_of(app):
    """The labels under app, without the subtrees that cannot hold one."""
    found, pending = [], [app]
    while pending:
        node = pending.pop()
        try:
            role = node.get_role_name()
            if role == "label":
                found.append(node)
            if role in SKIPPED_ROLES:
                continue
            pending.extend(node.get_child_at_index(i) for i in range(node.get_child_count()))
        except GLib.Error:
            pass
    return [node for node in found if node is not None]


class TextWatch:
    """Whether a label of a process shows text. The labels are found by one
    walk of the tree, then only their names are read at each look, so the
    cost of looking hardly depends on the size of the window; the tree is
    walked again every few looks, for labels made later."""

    REWALK = 10

    def __init__(self, pid, text):
        self.pid, self.text, self.labels, self.looks = pid, text, [], 0

    def shown(self):
        if not self.labels or self.looks % self.REWALK == 0:
            app = application(self.pid)
            self.labels = labels_of(app) if app is not None else []
        self.looks += 1
        for node in self.labels:
            try:
                if node.get_name() == self.text:
                    return True
            except GLib.Error:
                pass
        return False


def memory_kib(pid):
    figures = {}
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            key, _, value = line.partition(":")
            if key in ("VmRSS", "VmHWM"):
                figures[key] = int(value.split()[0])
    return figures


def helpers():
    found = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/comm") as comm:
                    if "brellowd" in comm.read():
                        found.append(int(entry))
            except OSError:
                pass
    return found


def fresh_home(home):
    shutil.rmtree(home, ignore_errors=True)
    os.makedirs(os.path.join(home, ".config"))
    return dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                XDG_DATA_HOME=os.path.join(home, ".local/share"),
                QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")


def start_helper(helper, env):
    """Starts the helper; returns it and the seconds to its start-up line."""
    start = time.monotonic()
    process = subprocess.Popen([helper], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    for line in process.stderr:
        if b"Brellow Helper Startup" in line:
            return process, time.monotonic() - start
    sys.exit(f"{helper} never started")


def stop_helper(process):
    process.send_signal(signal.SIGTERM)
    process.wait(timeout=30)
    process.stderr.close()


def helper_alone(helper, home):
    process, elapsed = start_helper(helper, fresh_home(home))
    stop_helper(process)
    return elapsed, {}, elapsed, "log line"


def with_helper_running(helper, command, text, home, bus):
    env = fresh_home(home)
    process, _ = start_helper(helper, env)
    result = run_once(command, text, home, bus, env)
    stop_helper(process)
    return result


def run_once(command, text, home, bus, env=None):
    """Seconds to the text as the bus told it, resident memory then,
    seconds to the text as a walk found it, and what told the first."""
    own_home = env is None
    if own_home:
        env = fresh_home(home)
    bus.clear()
    start = time.monotonic()
    process = subprocess.Popen([command], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = start + 60
    watch = TextWatch(process.pid, text)
    while not watch.shown():
        if time.monotonic() > deadline or process.poll() is not None:
            sys.exit(f"{command} never showed {text!r}")
        time.sleep(0.005)
    seen = time.monotonic()
    shown, source = bus.shown_at(text, seen)
    elapsed = shown - start
    walked = seen - start
    memory = memory_kib(process.pid)
    process.send_signal(signal.SIGTERM)
    process.wait(timeout=30)
    if not own_home:
        return elapsed, memory, walked, source  # the caller's helper, stopped by the caller
    # The settings window tells its helper to quit as it closes; wait for it,
    # so that the next run starts a helper again.
    deadline = time.monotonic() + 30
    while helpers() and time.monotonic() < deadline:
        time.sleep(0.05)
    return elapsed, memory, walked, source


def summary(values):
    return f"median {statistics.median(values):8.1f}  min {min(values):8.1f}  max {max(values):8.1f}"


def settings_runs(label, settings, helper, home, bus):
    ready = "Helper is Ready"
    return (
        (f"{label} starting its helper, to \"{ready}\"", lambda: run_once(settings, ready, home, bus)),
        (f"{label} with the helper running, to \"{ready}\"",
         lambda: with_helper_running(helper, settings, ready, home, bus)),
    )


def main():
    runs, settings, bare, helper = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
    # Another build's window and helper, timed in the same alternation.
    baseline = sys.argv[5:7] if len(sys.argv) > 6 else None
    Atspi.get_desktop(0)
    bus = BusWatch()
    home = os.path.join(os.environ["BENCH_WORK"], "home")
    programs = settings_runs("brellow-settings", settings, helper, home, bus) + (
        ("bare Qt Widgets window to its text", lambda: run_once(bare, "Ready", home, bus)),
        ("the helper alone, to its start-up", lambda: helper_alone(helper, home)),
    )
    if baseline:
        programs += settings_runs("baseline brellow-settings", baseline[0], baseline[1], home, bus)
    results = {name: [] for name, _ in programs}
    for name, run in programs:  # one warm-up each
        run()
    for _ in range(runs):
        for name, run in programs:
            results[name].append(run())
    print(f"{runs} runs each, alternating; Xvfb, accessibility bridge on for the windows")
    medians = {}
    for name, _ in programs:
        times = [elapsed * 1000 for elapsed, _, _, _ in results[name]]
        medians[name] = statistics.median(times)
        print(f"{name}")
        print(f"  start to text shown, ms : {summary(times)}")
        told = collections.Counter(source for _, _, _, source in results[name])
        print("  timed by                : " + ", ".join(f"{count} {source}" for source, count in told.items()))
        if name.startswith("the helper"):
            continue
        walked = [seconds * 1000 for _, _, seconds, _ in results[name]]
        print(f"  found by a walk, ms     : {summary(walked)}")
        rss = [memory["VmRSS"] / 1024 for _, memory, _, _ in results[name]]
        peak = [memory["VmHWM"] / 1024 for _, memory, _, _ in results[name]]
        print(f"  resident memory, MiB    : {summary(rss)}")
        print(f"  peak resident, MiB      : {summary(peak)}")
    starting, running, bare_window, alone = (medians[name] for name, _ in programs[:4])
    print(f"with the helper running: {running / bare_window:.2f} x the bare window (goal: at most 1.3)")
    print(f"starting the helper: {starting / (bare_window + alone):.2f} x (bare window + the helper's start-up)"
          " (goal: at most 1.3)")
    if baseline:
        base_starting, base_running = (medians[name] for name, _ in programs[4:6])
        print(f"baseline: with the helper running {base_running / bare_window:.2f} x the bare window; "
              f"starting the helper {base_starting / (bare_window + alone):.2f} x")


if __name__ == "__main__":
    main()
