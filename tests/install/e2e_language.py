#!/usr/bin/python3
"""The real brellow-settings speaks the user's language: started with each
language setting of the table, its pages' tabs read, through the accessibility
bus, as the translation in translations/ says, or in English where Brellow has
no translation into any language asked for. In German, no text of either page
(names and descriptions on the accessibility bus) is an English text that
translations/brellow_de.ts translates, and `brellow help` beside the window's
program speaks German too. Run by tests/window/run_e2e.sh."""

import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "window"))
from atspi_tree import Atspi, GLib, application, do_action, find, wait_for, walk  # noqa: E402

GERMAN = ["Einstellungen", "Papierkorb"]
ENGLISH = ["Settings", "Trash"]
GERMAN_TS = os.path.join(HERE, "..", "..", "translations", "brellow_de.ts")

# The environment of each start, and the tab names it must show.
CASES = [
    ({"LANGUAGE": "de"}, GERMAN),
    ({"LANGUAGE": "", "LC_ALL": "", "LC_MESSAGES": "", "LANG": "de_DE.UTF-8"}, GERMAN),
    # The first language without a translation, the second with one.
    ({"LANGUAGE": "fr:de"}, GERMAN),
    ({"LANGUAGE": "fr"}, ENGLISH),
    ({"LANGUAGE": "", "LC_ALL": "C", "LANG": "C"}, ENGLISH),
]


def english_texts():
    """A pattern for each English text the German translation changes, as a
    screen reader reads it: without its mnemonic marker, any argument (%1) or
    count (%n) standing for any text."""
    patterns = []
    for message in ET.parse(GERMAN_TS).getroot().iter("message"):
        source = message.findtext("source")
        translation = message.find("translation")
        forms = [form.text for form in translation.findall("numerusform")] or [translation.text]
        if source in forms:
            continue
        shown = re.escape(source.replace("&&", "\x01").replace("&", "").replace("\x01", "&"))
        shown = re.sub(r"%L?n", r"[0-9.,\\u00a0 ]+", shown.replace(re.escape("(s)"), r"(?:\(s\)|s)?"))
        patterns.append((source, re.compile(re.sub(r"%[1-9]", ".+", shown) + r"\Z", re.DOTALL)))
    return patterns


def shown_texts(app):
    texts = set()
    for node in walk(app):
        try:
            texts.update(text for text in (node.get_name(), node.get_description()) if text)
        except GLib.Error:
            continue  # a node that went away while the tree was walked
    return texts


def walk_tabs(app):
    return [node for node in walk(app) if node.get_role_name() == "page tab"]


def tab_names(app):
    return sorted(node.get_name() for node in walk_tabs(app))


def english_left(app):
    """The English texts of the design still shown on the Settings page (the
    one shown at start) and on the Trash page."""
    patterns = english_texts()
    texts = shown_texts(app)
    do_action(find(app, "page tab", "Papierkorb"), ("Press", "press"))
    wait_for("the Trash page's table", lambda: find(app, "table", "Papierkorb"))
    texts |= shown_texts(app)
    return sorted({f"{text!r} ({source!r})" for text in texts for source, pattern in patterns if pattern.match(text)})


def check_command_line(program, failures):
    cli = os.path.join(os.path.dirname(program), "brellow")
    env = dict(os.environ, LANGUAGE="de")
    help_text = subprocess.run([cli, "help"], env=env, capture_output=True, text=True, check=False).stdout
    if not help_text.startswith("Aufruf: brellow BEFEHL [OPTIONEN]\n"):
        failures.append(f"LANGUAGE=de brellow help: {help_text[:60]!r}")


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
            if language == {"LANGUAGE": "de"}:
                # The helper's state is shown once the started helper answers.
                wait_for("the helper's state", lambda: find(app, "label", "Das Hilfsprogramm ist bereit"))
                failures += [f"{language}: English left: {text}" for text in english_left(app)]
        finally:
            window.terminate()
            window.wait(timeout=60)
    check_command_line(program, failures)
    if failures:
        sys.exit("FAIL: " + "; ".join(failures))
    print(f"PASS: the window speaks the language of each of {len(CASES)} settings, with no English left in German")


if __name__ == "__main__":
    main()
