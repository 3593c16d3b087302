#!/usr/bin/python3
"""Drives the real brellow-settings through the accessibility bus, as a screen
reader would: checks the controls' roles, names and descriptions, presses
"Compact Now" and reads the status line change and the information line name
the item being packed, sets the Trash size limit, ticks "Compact automatically"
and finds the launcher's autostart entry; a second start hands over to the
first window; unticked and closed by SIGTERM, the window tells its helper to
quit. Run by run_e2e.sh."""

import json
import os
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from atspi_tree import Atspi, application, checked, do_action, expect, find, helpers, labelled_by, wait_for  # noqa: E402,E501


def check_controls(app):
    for name in ("Settings", "Trash"):
        wait_for(f"tab {name}", lambda: find(app, "page tab", name))
    for name in ("Compact automatically", "Delete old archives", "Delete securely", "Limit the Trash to",
                 "Store already-compressed files without compressing them"):
        wait_for(f"check box {name}", lambda: find(app, "check box", name))
    # Radio buttons that the pane keeps exclusive itself show as check boxes.
    for name in ("1 pass (random data)", "7 passes (US DoD 5220.22-M)", "35 passes (Gutmann)"):
        wait_for(f"level {name}", lambda: find(app, "check box", name) or find(app, "radio button", name))
    for description, label in (("Interval", "Every"), ("Interval unit", None), ("Age", "Older than"),
                               ("Age unit", None), ("Archive format", "Archive format"),
                               ("Limit", "% of its disk")):
        box = wait_for(f"combo box {description}", lambda: find(app, "combo box", description=description))
        if label:
            expect(f"label of {description}", labelled_by(box), label)
    for description in ("Status", "Information", "Saved", "Version"):
        wait_for(f"text {description}", lambda: find(app, "label", description=description))
    expect("version", find(app, "label", description="Version").get_name(), "v1.0.3")


def type_into(box, text):
    """Types into an editable combo box's field and presses Return, as a user does."""
    field = wait_for("the box's text field", lambda: find(box, "text"))
    extents = field.get_extents(Atspi.CoordType.SCREEN)
    Atspi.generate_mouse_event(extents.x + extents.width // 2, extents.y + extents.height // 2, "b1c")
    wait_for("the field to have the keyboard focus",
             lambda: field.get_state_set().contains(Atspi.StateType.FOCUSED))
    Atspi.generate_keyboard_event(0xff57, None, Atspi.KeySynthType.SYM)  # End
    for _ in range(4):
        Atspi.generate_keyboard_event(0xff08, None, Atspi.KeySynthType.SYM)  # BackSpace
    Atspi.generate_keyboard_event(0, text, Atspi.KeySynthType.STRING)
    Atspi.generate_keyboard_event(0xff0d, None, Atspi.KeySynthType.SYM)  # Return


def stored_setting(key):
    settings = os.path.join(os.environ["XDG_CONFIG_HOME"], "brellow", "com.ostrella.brellow.json")
    try:
        with open(settings) as text:
            return json.load(text).get(key)
    except (OSError, ValueError):
        return None


def main():
    program = sys.argv[1]
    Atspi.get_desktop(0)  # starts the accessibility bus and its registry
    trash = os.path.join(os.environ["XDG_DATA_HOME"], "Trash", "files")
    # Enough data that a pass lasts long enough to be seen. Trashed an hour
    # ago: the helper leaves items alone that changed in the last seconds.
    an_hour_ago = time.time() - 3600
    for i in range(3):
        path = os.path.join(trash, f"blob{i}")
        with open(path, "wb") as blob:
            blob.write(os.urandom(12 << 20))
        os.utime(path, (an_hour_ago, an_hour_ago))

    env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    others = helpers()
    window = subprocess.Popen([program], env=env)
    try:
        app = wait_for("the application on the accessibility bus", lambda: application(window.pid))
        check_controls(app)

        status = find(app, "label", description="Status")
        wait_for("Helper is Ready", lambda: status.get_name() == "Helper is Ready")
        compact = wait_for("Compact Now", lambda: find(app, "push button", "Compact Now"))
        do_action(compact, ("Press", "press"))
        wait_for("the status line to change", lambda: status.get_name() == "Helper is Compacting your Trash")
        information = find(app, "label", description="Information")
        wait_for("the information line to name the item being packed",
                 lambda: information.get_name().startswith("Packing blob") and "of 3)" in information.get_name())
        wait_for("the pass to end", lambda: status.get_name() == "Helper is Ready", timeout=300)
        wait_for("the trash to be packed",
                 lambda: sorted(os.listdir(os.path.join(os.environ["XDG_DATA_HOME"], "Trash", "files")))
                 == ["blob0.zip", "blob1.zip", "blob2.zip"])

        limit = find(app, "check box", "Limit the Trash to")
        expect("Limit the Trash to before", checked(limit), False)
        do_action(limit, ("Toggle", "toggle", "Press", "press"))
        wait_for("the limit to be stored", lambda: stored_setting("mLimitCheckbox") is True)
        type_into(find(app, "combo box", description="Limit"), "25")
        wait_for("the limit's share to be stored", lambda: stored_setting("mLimitPercent") == 25)

        auto = find(app, "check box", "Compact automatically")
        expect("Compact automatically before", checked(auto), False)
        do_action(auto, ("Toggle", "toggle", "Press", "press"))
        wait_for("the box to be ticked", lambda: checked(auto))
        entry = os.path.join(os.environ["XDG_CONFIG_HOME"], "autostart", "brellow-launcher.desktop")
        wait_for("the launcher's autostart entry", lambda: os.path.exists(entry))
        with open(entry) as text:
            expect("hidden flag", "X-Brellow-Hidden=true" in text.read(), True)
        settings = os.path.join(os.environ["XDG_CONFIG_HOME"], "brellow", "com.ostrella.brellow.json")
        with open(settings) as stored:
            expect("stored setting", json.load(stored).get("mAutoRunCheckbox"), True)

        # A second start hands over to the first window and exits.
        second = subprocess.run([program], env=env, timeout=60)
        expect("second start's exit status", second.returncode, 0)
        expect("first window still running", window.poll(), None)

        # Unticked, the launcher's entry goes; leaving then tells the helper to quit.
        do_action(auto, ("Toggle", "toggle", "Press", "press"))
        wait_for("the box to be cleared", lambda: not checked(auto))
        wait_for("the entry to be removed", lambda: not os.path.exists(entry))
        helper = helpers() - others
        expect("helpers started by the window", len(helper), 1)
    finally:
        window.send_signal(signal.SIGTERM)
        try:
            window.wait(timeout=30)
        except subprocess.TimeoutExpired:
            window.kill()
            window.wait()
    expect("exit status after SIGTERM", window.returncode, 0)
    wait_for("the helper to quit", lambda: not (helper & helpers()))
    print("PASS: brellow-settings works through the accessibility bus")


if __name__ == "__main__":
    main()
