#!/usr/bin/python3
"""Driver of settings_start.sh: starts each program RUNS times, alternating,
and times it until its text shows on the accessibility bus. The settings
window is timed twice: starting its own helper, and finding one already
running; the helper's own start-up (to its start-up log line) is timed too,
for the goal of the first."""

import os
import shutil
import signal
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "window"))
from atspi_tree import Atspi, GLib, application  # noqa: E402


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
    return elapsed, {}


def with_helper_running(helper, command, text, home):
    env = fresh_home(home)
    process, _ = start_helper(helper, env)
    result = run_once(command, text, home, env)
    stop_helper(process)
    return result


def run_once(command, text, home, env=None):
    own_home = env is None
    if own_home:
        env = fresh_home(home)
    start = time.monotonic()
    process = subprocess.Popen([command], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = start + 60
    watch = TextWatch(process.pid, text)
    while not watch.shown():
        if time.monotonic() > deadline or process.poll() is not None:
            sys.exit(f"{command} never showed {text!r}")
        time.sleep(0.005)
    elapsed = time.monotonic() - start
    memory = memory_kib(process.pid)
    process.send_signal(signal.SIGTERM)
    process.wait(timeout=30)
    if not own_home:
        return elapsed, memory  # the caller's helper, stopped by the caller
    # The settings window tells its helper to quit as it closes; wait for it,
    # so that the next run starts a helper again.
    deadline = time.monotonic() + 30
    while helpers() and time.monotonic() < deadline:
        time.sleep(0.05)
    return elapsed, memory


def summary(values):
    return f"median {statistics.median(values):8.1f}  min {min(values):8.1f}  max {max(values):8.1f}"


def main():
    runs, settings, bare, helper = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
    Atspi.get_desktop(0)
    home = os.path.join(os.environ["BENCH_WORK"], "home")
    ready = "Helper is Ready"
    programs = (
        ("brellow-settings starting its helper, to \"Helper is Ready\"",
         lambda: run_once(settings, ready, home)),
        ("brellow-settings with the helper running, to \"Helper is Ready\"",
         lambda: with_helper_running(helper, settings, ready, home)),
        ("bare Qt Widgets window to its text", lambda: run_once(bare, "Ready", home)),
        ("the helper alone, to its start-up", lambda: helper_alone(helper, home)),
    )
    results = {name: [] for name, _ in programs}
    for name, run in programs:  # one warm-up each
        run()
    for _ in range(runs):
        for name, run in programs:
            results[name].append(run())
    print(f"{runs} runs each, alternating; Xvfb, accessibility bridge on for the windows")
    medians = {}
    for name, _ in programs:
        times = [elapsed * 1000 for elapsed, _ in results[name]]
        medians[name] = statistics.median(times)
        print(f"{name}")
        print(f"  start to text shown, ms : {summary(times)}")
        if name.startswith("the helper"):
            continue
        rss = [memory["VmRSS"] / 1024 for _, memory in results[name]]
        peak = [memory["VmHWM"] / 1024 for _, memory in results[name]]
        print(f"  resident memory, MiB    : {summary(rss)}")
        print(f"  peak resident, MiB      : {summary(peak)}")
    starting, running, bare_window, alone = (medians[name] for name, _ in programs)
    print(f"with the helper running: {running / bare_window:.2f} x the bare window (goal: at most 1.3)")
    print(f"starting the helper: {starting / (bare_window + alone):.2f} x (bare window + the helper's start-up)"
          " (goal: at most 1.3)")


if __name__ == "__main__":
    main()
