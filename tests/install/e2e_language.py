#!/usr/bin/python3
"""The real brellow-settings speaks the user's language: started with each
language setting of the table, its pages' tabs read, through the accessibility
bus, as the translation in translations/ says, or in English where Brellow has
no translation into any language asked for. Run by
tests/window/run_e2e.sh."""

import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "window"))
from atspi_tree import Atspi, application, find, wait_for, walk  # noqa: E402

GERMAN = ["Einstellungen", "Archive"]
ENGLISH = ["Settings", "Archives"]

# The environment of each start, and the tab names it must show.
CASES = [
    ({"LANGUAGE": "de"}, GERMAN),
    ({"LANGUAGE": "", "LC_ALL": "", "LC_MESSAGES": "", "LANG": "de_DE.UTF-8"}, GERMAN),
    # The first language without a translation, the second with one.
    ({"LANGUAGE": "fr:de"}, GERMAN),
    ({"LANGUAGE": "fr"}, ENGLISH),
    ({"LANGUAGE": "", "LC_ALL": "C", "LANG": "C"}, ENGLISH),
]


def tab_names(app):
    return sorted(node.get_name() for node in walk_tabs(app))


def walk_tabs(app):
    return [node for node in walk(app) if node.get_role_name() == "page tab"]


def main():
    program = sys.argv[1]
    Atspi.get_desktop(0)
    failures = []
    for language, wanted in CASES:
        env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        for key in ("LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"):
            env.pop(key, None)
        env.update({key: value for key, value in language.items() if value})
        window = subprocess.Popen([program], env=env)
        try:
            app = wait_for("the application on the accessibility bus", lambda: application(window.pid))
            wait_for("the status line", lambda: find(app, "label", description="Status"))
            shown = wait_for("both page tabs", lambda: len(walk_tabs(app)) == 2 and tab_names(app))
            if shown != sorted(wanted):
                failures.append(f"{language}: the tabs read {shown}, expected {sorted(wanted)}")
        finally:
            window.terminate()
            window.wait(timeout=60)
    if failures:
        sys.exit("FAIL: " + "; ".join(failures))
    print(f"PASS: the window speaks the language of each of {len(CASES)} settings")


if __name__ == "__main__":
    main()
