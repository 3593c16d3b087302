#!/usr/bin/python3
"""Driver of settings_start.sh: starts each program RUNS times, alternating,
and times it until its text shows on the accessibility bus."""

import os
import shutil
import signal
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "window"))
from atspi_tree import Atspi, GLib, application, walk  # noqa: E402


def shown(pid, text):
    app = application(pid)
    if app is None:
        return False
    for node in walk(app):
        try:
            if node.get_role_name() == "label" and node.get_name() == text:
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


def run_once(command, text, home):
    shutil.rmtree(home, ignore_errors=True)
    os.makedirs(os.path.join(home, ".config"))
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               XDG_DATA_HOME=os.path.join(home, ".local/share"),
               QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    start = time.monotonic()
    process = subprocess.Popen([command], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = start + 60
    while not shown(process.pid, text):
        if time.monotonic() > deadline or process.poll() is not None:
            sys.exit(f"{command} never showed {text!r}")
        time.sleep(0.005)
    elapsed = time.monotonic() - start
    memory = memory_kib(process.pid)
    process.send_signal(signal.SIGTERM)
    process.wait(timeout=30)
    # The settings window tells its helper to quit as it closes; wait for it,
    # so that the next run starts a helper again.
    deadline = time.monotonic() + 30
    while helpers() and time.monotonic() < deadline:
        time.sleep(0.05)
    return elapsed, memory


def summary(values):
    return f"median {statistics.median(values):8.1f}  min {min(values):8.1f}  max {max(values):8.1f}"


def main():
    runs, settings, bare = int(sys.argv[1]), sys.argv[2], sys.argv[3]
    Atspi.get_desktop(0)
    home = os.path.join(os.environ["BENCH_WORK"], "home")
    programs = (("brellow-settings to \"Helper is Ready\"", settings, "Helper is Ready"),
                ("bare Qt Widgets window to its text", bare, "Ready"))
    results = {name: [] for name, _, _ in programs}
    for name, command, text in programs:  # one warm-up each
        run_once(command, text, home)
    for _ in range(runs):
        for name, command, text in programs:
            results[name].append(run_once(command, text, home))
    print(f"{runs} runs each, alternating; Xvfb, accessibility bridge on for both")
    for name, _, _ in programs:
        times = [elapsed * 1000 for elapsed, _ in results[name]]
        rss = [memory["VmRSS"] / 1024 for _, memory in results[name]]
        peak = [memory["VmHWM"] / 1024 for _, memory in results[name]]
        print(f"{name}")
        print(f"  start to text shown, ms : {summary(times)}")
        print(f"  resident memory, MiB    : {summary(rss)}")
        print(f"  peak resident, MiB      : {summary(peak)}")


if __name__ == "__main__":
    main()
