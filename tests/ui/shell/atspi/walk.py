#!/usr/bin/python3
"""Talvora as a screen reader user meets it on the Linux accessibility bus (AT-SPI).

Run by run.sh under its own X server and session bus. Starts Talvora on a data file and a
simulated radio, then, with the keyboard alone, walks what Orca would walk: the main
window's tree (every control named), the channel table (name, size, header captions, cell
texts), where the focus is after moving in the grid, a read, an undo and New, and the tree of
a settings dialog. Prints the tree it walked.

Every wait is on a condition with a time limit; nothing is timed.
"""

import argparse
import configparser
import os
import re
import signal
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

LIMIT = 60.0  # seconds for any one condition; a slow shared machine needs room

# Roles a listener acts on or reads as a whole: each needs a name.
NAMED_ROLES = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX,
    pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_TEXT,
    pyatspi.ROLE_ENTRY, pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_TABLE, pyatspi.ROLE_LIST,
    pyatspi.ROLE_TREE, pyatspi.ROLE_SLIDER, pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_MENU_ITEM,
    pyatspi.ROLE_CHECK_MENU_ITEM, pyatspi.ROLE_RADIO_MENU_ITEM, pyatspi.ROLE_MENU,
    pyatspi.ROLE_TOOL_BAR, pyatspi.ROLE_PROGRESS_BAR,
}
MENU_ROLES = {pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_CHECK_MENU_ITEM,
              pyatspi.ROLE_RADIO_MENU_ITEM, pyatspi.ROLE_MENU}
# Their children are rows and cells: the table interface reads those.
CONTAINERS_OF_CELLS = {pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_LIST,
                       pyatspi.ROLE_TREE}

failures = []


def fail(text):
    failures.append(text)
    print("FAIL: " + text, flush=True)


def pump():
    ctx = GLib.MainContext.default()
    while ctx.iteration(False):
        pass


def wait_for(what, condition, limit=LIMIT):
    """The condition's first true value, pumping the bus's events meanwhile."""
    end = time.monotonic() + limit
    while True:
        pump()
        try:
            value = condition()
        except Exception:  # an object that went away between two looks
            value = None
        if value:
            return value
        if time.monotonic() > end:
            raise TimeoutError("gave up waiting for " + what)
        time.sleep(0.05)


def role(acc):
    return acc.getRole()


def children(acc):
    try:
        return [acc.getChildAtIndex(i) for i in range(acc.childCount)]
    except Exception:
        return []


def heard_name(acc):
    """The name Orca speaks: a combo box's own name is its current entry (Qt leaves its label
    to the "labelled by" relation, which Orca reads first)."""
    if role(acc) != pyatspi.ROLE_COMBO_BOX:
        return acc.name or ""
    labels = []
    for relation in acc.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            labels += [relation.getTarget(i).name for i in range(relation.getNTargets())]
    label = " ".join(n for n in labels if n)
    return "%s = %s" % (label, acc.name) if label else ""


def walk(acc, depth=0, lines=None, unnamed=None):
    """The tree below acc as lines "role: name"; unnamed controls are collected."""
    if lines is None:
        lines, unnamed = [], []
    if acc is None or depth > 40:
        return lines, unnamed
    name = heard_name(acc)
    states = acc.getState()
    shown = states.contains(pyatspi.STATE_SHOWING) or role(acc) in (
        pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_CHECK_MENU_ITEM, pyatspi.ROLE_MENU)
    if shown:
        lines.append("  " * depth + "%s: %s" % (acc.getRoleName(), name))
    # A combo box's popup list speaks through the box.
    in_box = acc.parent is not None and role(acc.parent) == pyatspi.ROLE_COMBO_BOX
    if role(acc) in NAMED_ROLES and not in_box and not name.strip():
        unnamed.append("%s under %s" % (acc.getRoleName(),
                                        acc.parent.name if acc.parent else "-"))
    if role(acc) in CONTAINERS_OF_CELLS:
        return lines, unnamed
    for child in children(acc):
        walk(child, depth + 1, lines, unnamed)
    return lines, unnamed


def find(acc, predicate, depth=0):
    if acc is None or depth > 40:
        return None
    if predicate(acc):
        return acc
    if role(acc) in CONTAINERS_OF_CELLS:
        return None
    for child in children(acc):
        hit = find(child, predicate, depth + 1)
        if hit is not None:
            return hit
    return None


def key(*keys):
    subprocess.run(["xdotool", "key", "--clearmodifiers"] + list(keys), check=True)


def is_active(window):
    return window.getState().contains(pyatspi.STATE_ACTIVE)


def active_dialog(app, frame):
    return top_window(app, lambda w: w is not frame and role(w) in (
        pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG) and is_active(w))


def give_focus_back(app, frame):
    """What a window manager does when a dialog closes: the main window gets the keyboard
    back. The X server alone leaves it nowhere."""
    if is_active(frame) or active_dialog(app, frame) is not None:
        return
    subprocess.run(["xdotool", "search", "--name", r"^Talvora\[", "windowfocus", "--sync"],
                   check=False, timeout=30)


class Focus:
    """The objects that received the focus, in order, as the bus reported them."""

    def __init__(self):
        self.events = []
        pyatspi.Registry.registerEventListener(self.on_focus, "object:state-changed:focused")

    def on_focus(self, event):
        if event.detail1:
            try:
                self.events.append((event.source.getRole(), event.source.name or ""))
            except Exception:
                pass

    def mark(self):
        pump()
        return len(self.events)

    def cell_after(self, mark, what, accept=lambda name: True):
        def seen():
            for r, name in self.events[mark:]:
                if r == pyatspi.ROLE_TABLE_CELL and accept(name):
                    return name
            return None
        return wait_for(what, seen)


class NameChanges:
    def __init__(self):
        self.names = []
        pyatspi.Registry.registerEventListener(self.on_name,
                                               "object:property-change:accessible-name")

    def on_name(self, event):
        try:
            self.names.append(event.source.name or "")
        except Exception:
            pass


def texts(language_file):
    parser = configparser.ConfigParser(interpolation=None, strict=False)
    parser.optionxform = str
    with open(language_file, encoding="utf-8") as f:
        parser.read_string(f.read())
    return parser["OTHER"]


def application(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in children(desktop):
        if app is not None and app.name == name:
            return app
    return None


def top_window(app, predicate):
    for w in children(app):
        if w is not None and predicate(w):
            return w
    return None


def press_button(window, caption):
    button = wait_for("the button " + caption, lambda: find(
        window, lambda a: role(a) == pyatspi.ROLE_PUSH_BUTTON
        and a.name.replace("&", "") == caption))
    action = button.queryAction()
    action.doAction(0)


def answer_alerts(app, frame, answers, until):
    """Answers the message boxes that come up (the first caption of `answers` each box has)
    until `until()` holds."""
    end = time.monotonic() + LIMIT
    while not until():
        if time.monotonic() > end:
            raise TimeoutError("the transfer or command did not end")
        pump()
        box = active_dialog(app, frame)
        if box is None:
            give_focus_back(app, frame)
        else:
            captions = [a.name.replace("&", "") for a in children_deep(box)
                        if role(a) == pyatspi.ROLE_PUSH_BUTTON]
            for answer in answers:
                if answer in captions:
                    print("  answered %r with %s" % (message_text(box), answer), flush=True)
                    press_button(box, answer)
                    wait_for("the box to go", lambda: not is_active(box)
                             or not box.getState().contains(pyatspi.STATE_SHOWING))
                    break
        time.sleep(0.05)


def children_deep(acc, depth=0):
    out = []
    for c in children(acc):
        out.append(c)
        if depth < 6:
            out.extend(children_deep(c, depth + 1))
    return out


def message_text(box):
    for a in children_deep(box):
        if role(a) in (pyatspi.ROLE_LABEL, pyatspi.ROLE_STATIC) and a.name:
            return a.name
    return box.name


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--talvora", required=True)
    parser.add_argument("--home", required=True)
    parser.add_argument("--data", required=True)
    args = parser.parse_args()
    words = texts(os.path.join(args.home, "language", "english.ini"))

    pyatspi.Registry.getDesktop(0)
    focus = Focus()
    names = NameChanges()

    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb",
               QT_ACCESSIBILITY="1", LANG="C.UTF-8")
    # A session of its own: the simulated radio it starts goes with it at the end.
    proc = subprocess.Popen([args.talvora, "--home", args.home, "--demo", "--no-splash",
                             args.data], env=env, start_new_session=True)
    try:
        app = wait_for("Talvora on the accessibility bus", lambda: application("Talvora"))
        frame = wait_for("the main window", lambda: top_window(
            app, lambda w: role(w) == pyatspi.ROLE_FRAME and w.name.startswith("Talvora[")
            and w.getState().contains(pyatspi.STATE_SHOWING)))
        give_focus_back(app, frame)
        wait_for("the main window to be active", lambda: is_active(frame))
        print("main window: " + frame.name, flush=True)

        # --- The main window's tree.
        lines, unnamed = walk(frame)
        print("\n".join(lines), flush=True)
        for u in unnamed:
            fail("no name: " + u)
        # The menus carry their Alt letters in their captions; a listener hears the words.
        menu_names = [(role(a), a.name or "") for a in children_deep(frame)
                      if role(a) in MENU_ROLES]
        for r, name in menu_names:
            if "&" in name:
                fail("a menu entry is heard as %r" % name)
        if (pyatspi.ROLE_MENU_ITEM, words["1001"]) not in menu_names:
            fail("no menu entry is heard as %r" % words["1001"])

        # --- The channel table.
        table = find(frame, lambda a: role(a) == pyatspi.ROLE_TABLE)
        if table is None:
            raise AssertionError("no table in the main window")
        if table.name != "Channels":
            fail("the table is named %r" % table.name)
        grid = table.queryTable()
        if (grid.nRows, grid.nColumns) != (200, 14):
            fail("the table is %d x %d" % (grid.nRows, grid.nColumns))
        captions = [words["1101"], words["1140"], words["1103"], words["1106"],
                    words["1109"], words["1725"], words["1105"], words["1111"],
                    words["1207"], words["1114"], words["1107"] + " " + words["1112"],
                    words["1107"] + " " + words["1113"], words["1745"]]
        heard = [grid.getColumnHeader(c).name if grid.getColumnHeader(c) else None
                 for c in range(len(captions))]
        if heard != captions:
            fail("column headers %r, expected %r" % (heard, captions))
        expected_cells = {
            (12, 0): "Channel 12, RX Freq, 446.00625",
            (12, 2): "Channel 12, Name, CH12",
            (13, 0): "Channel 13, RX Freq, empty",
            (1, 0): "Channel 1, RX Freq, 433.00000",
        }
        for (r, c), expected in expected_cells.items():
            got = grid.getAccessibleAt(r, c).name
            print("cell %d,%d: %s" % (r, c, got), flush=True)
            if got != expected:
                fail("cell %d,%d says %r, expected %r" % (r, c, got, expected))

        def cell_text(r, c):
            return grid.getAccessibleAt(r, c).name

        # --- Moving in the grid: the focus is on the cell, and it is announced.
        mark = focus.mark()
        key(*(["Down"] * 13))
        heard = focus.cell_after(mark, "the focus on channel 13",
                                 lambda n: n.startswith("Channel 13,"))
        print("after moving down: " + heard, flush=True)
        if heard != "Channel 13, RX Freq, empty":
            fail("moving to channel 13 announced %r" % heard)

        # --- A read from the simulated radio, with the keyboard: Program menu, its letter
        # (Read from Radio).
        mark = focus.mark()
        names_before = len(names.names)
        key("alt+p")
        key("r")
        read_done = words["6958"]
        answer_alerts(app, frame, ["OK"],
                      lambda: read_done in names.names[names_before:] and is_active(frame))
        heard = focus.cell_after(mark, "the focus back on the grid after the read",
                                 lambda n: n.startswith("Channel 13,") and "empty" not in n)
        print("after the read: " + heard, flush=True)
        if not re.fullmatch(r"Channel 13, RX Freq, \d{3}\.\d{5}", heard):
            fail("after the read the focus announced %r" % heard)
        # Qt sends the object with a name change, not the name: a listener reads the name
        # when it gets to the event, so a quick read may be heard as its result twice.
        said = [n for n in names.names[names_before:] if n in (
            words["6956"], words["6958"], words["6960"])]
        print("status announcements: %r" % said, flush=True)
        if len(said) < 2 or said[-1] != read_done:
            fail("the status bar announced %r during the read" % said)

        # --- Undo takes the read back; the focus is on a cell of the rows it put back.
        mark = focus.mark()
        key("ctrl+z")
        heard = focus.cell_after(mark, "the focus after undo")
        print("after undo: " + heard, flush=True)
        if cell_text(13, 0) != "Channel 13, RX Freq, empty":
            fail("undo left channel 13 as %r" % cell_text(13, 0))
        if not re.match(r"(VFO|Channel \d+), ", heard):
            fail("after undo the focus announced %r" % heard)

        # --- New: the questions are answered, the focus comes back to the grid.
        mark = focus.mark()
        key("ctrl+n")
        answer_alerts(app, frame, ["No", "OK"],
                      lambda: is_active(frame) and len(focus.events) > mark
                      and focus.events[-1][0] == pyatspi.ROLE_TABLE_CELL)
        heard = focus.cell_after(mark, "the focus after New")
        print("after New: " + heard, flush=True)
        if not re.match(r"(VFO|Channel \d+), ", heard):
            fail("after New the focus announced %r" % heard)

        # --- A dialog: Settings > Function Options (by its letter), walked, then closed
        # with Escape.
        key("alt+s")
        key("f")
        dialog = wait_for("the function options dialog", lambda: top_window(
            app, lambda w: w is not frame and role(w) == pyatspi.ROLE_DIALOG
            and w.getState().contains(pyatspi.STATE_ACTIVE)))
        print("dialog: " + dialog.name, flush=True)
        lines, unnamed = walk(dialog)
        print("\n".join(lines), flush=True)
        for u in unnamed:
            fail("no name in the dialog: " + u)
        key("Escape")
        wait_for("the dialog to close", lambda: not dialog.getState().contains(
            pyatspi.STATE_SHOWING))
    finally:
        try:
            os.killpg(proc.pid, signal.SIGTERM)
            proc.wait(timeout=30)
        except (ProcessLookupError, subprocess.TimeoutExpired):
            os.killpg(proc.pid, signal.SIGKILL)
    if failures:
        print("%d failures" % len(failures))
        return 1
    print("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main())
