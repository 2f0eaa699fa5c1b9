"""The accessibility walk: the program on a private X screen and a private D-Bus session, read
through AT-SPI as a screen reader reads it. The main window, each dialog and the help window are
opened with keys, their accessible trees walked, and every control that takes the focus must
have a name and a role that says what it is. Each dialog must close on Escape.

Runs with the system's Python, which has the AT-SPI bindings (python3-pyatspi)."""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from xsession import (Options, Quillmere, XScreen, fixture_pages, program_folder,  # noqa: E402
                      wait_until)

MAIN = "^(.* - )?Quillmere$"

# What opens each window from the main window, and its caption. Every one but the help window
# (which has no Cancel or Close button) must close on Escape.
WINDOWS = [
    ("Create and Maintain Web Page Lists", ["alt+l", "Return"]),
    ("Add Web Pages to Web Page Play List", ["alt+l", "Down", "Return"]),
    ("Run Web Page List", ["alt+l", "Down", "Down", "Return"]),
    ("Automatically Collect Web Sites for List", ["alt+l"] + ["Down"] * 3 + ["Return"]),
    ("Assign Web Pages to Buttons", ["alt+l"] + ["Down"] * 4 + ["Return"]),
    ("Send and Receive EMail with Pictures", ["alt+m", "Down", "Return"]),
    ("EMail Address Book", ["alt+m", "Down", "Down", "Return"]),
    ("EMail Account", ["alt+m"] + ["Down"] * 3 + ["Return"]),
    ("Set Quillmere Program Colors and Options", ["alt+u", "Return"]),
    ("Getting Started with Quillmere", ["alt+h", "Down", "Return"]),
    ("About Quillmere", ["alt+h", "Down", "Down", "Return"]),
    ("Help with .*", ["F1"]),
]

# Roles a control that takes the focus may have. A focusable panel, filler, label or unknown
# object is something a screen reader cannot tell its user how to use.
FOCUSABLE_ROLES = {
    "push button", "toggle button", "check box", "radio button", "combo box", "text", "entry",
    "password text", "spin button", "slider", "page tab list", "page tab", "tree", "tree table",
    "table", "list", "list box", "list item", "table cell", "tree item", "menu bar", "menu",
    "menu item", "scroll bar", "internal frame", "frame", "dialog", "window", "calendar",
    "date editor", "paragraph", "document web", "document frame", "terminal", "tool bar",
    "progress bar", "split pane", "separator", "header", "column header", "row header",
    # A label whose text can be selected with the mouse takes the focus on a click.
    "label",
}
# The page inside a browser or help window is the page author's: not walked.
WEB_ROLES = {"document web", "document frame"}
# Item views mark every cell focusable; a cell is named by its text, and an empty cell (a
# folder's size) has none to give. Rows are checked by their first cell.
CELL_ROLES = {"table cell", "tree item", "list item"}


def private_bus():
    out = subprocess.run(["dbus-daemon", "--session", "--fork", "--print-address=1",
                          "--print-pid=1"], capture_output=True, text=True, check=True)
    address, pid = out.stdout.split()[:2]
    return address, int(pid)


def describe(node):
    path = []
    while node is not None and len(path) < 4:
        path.append(f"{node.getRoleName()} '{node.name}'")
        node = node.parent
    return " < ".join(path)


def walk(pyatspi, node, found, depth=0):
    """Adds (kind, description) to found for every focusable control it fails."""
    try:
        role = node.getRoleName()
        states = node.getState()
    except Exception:  # a node gone while being read
        return
    if role in WEB_ROLES or depth > 60:
        return
    # The edit and list inside a combo box are read as the combo box.
    in_combo = node.parent is not None and node.parent.getRoleName() == "combo box"
    if states.contains(pyatspi.STATE_FOCUSABLE) and not in_combo:
        found["focusable"] += 1
        name = (node.name or "").strip()
        is_cell = role in CELL_ROLES
        first_cell = not is_cell or node.getIndexInParent() % max(1, columns(node)) == 0
        if name:
            found["named"] += 1
        elif first_cell and not is_empty_item_view(node) and not tabless(node):
            found["unnamed"] += 1
            found["problems"].append(("no name", describe(node)))
        else:
            # A later cell of a named row, an empty view's placeholder, a tab list without tabs.
            found["exempt"] += 1
        if role not in FOCUSABLE_ROLES:
            found["problems"].append(("wrong role", describe(node)))
    for child in list(node):
        if child is not None:
            walk(pyatspi, child, found, depth + 1)


def tabless(node):
    """Qt names a tab list by its current tab: one without tabs has no name to give."""
    return node.getRoleName() == "page tab list" and node.childCount == 0


def columns(cell):
    try:
        return cell.parent.queryTable().nColumns
    except Exception:
        return 1


def is_empty_item_view(node):
    """The item view's own placeholder cell, present while it holds no rows."""
    return node.getRoleName() in CELL_ROLES and not (node.name or "").strip() and \
        node.parent is not None and node.parent.childCount <= 2


def top_level(app, caption_pattern):
    import re
    pattern = re.compile(caption_pattern)
    for child in app:
        if child is not None and pattern.match(child.name or ""):
            return child
    return None


def open_window(screen, program, keys):
    screen.xdotool("windowactivate", "--sync", program.main_window)
    for key in keys:
        screen.key(key)


def check_accessibility():
    address, bus_pid = private_bus()
    os.environ["DBUS_SESSION_BUS_ADDRESS"] = address
    # Qt's bridge waits for a screen reader to announce itself; the walk is one.
    os.environ["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
    import pyatspi  # the bus address is read at import

    report = []
    try:
        with XScreen(1366, 768) as screen, program_folder() as app_dir:
            # A page open, so that a browser window is walked too.
            page = "file://" + os.path.abspath(os.path.join(fixture_pages(), "alpha.htm"))
            Options(start_page=page, rect=(0, 0, 768, 1366)).write(app_dir)
            with open(os.path.join(app_dir, "WebButtons.Ini"), "w", newline="") as f:
                f.write("1##http://www.example.org/\r\n2##file:///tmp/pages/alpha.htm\r\n")
            with Quillmere(screen, app_dir) as program:
                desktop = pyatspi.Registry.getDesktop(0)
                app = wait_until(
                    lambda: next((a for a in desktop if a is not None and
                                  "quillmere" in (a.name or "").lower()), None),
                    60, "the program on the accessibility bus")
                screen.xdotool("windowactivate", "--sync", program.main_window)
                report.append(walk_window(pyatspi, app, "Quillmere main window", MAIN))
                for caption, keys in WINDOWS:
                    open_window(screen, program, keys)
                    window = screen.wait_window(f"^{caption}$", 60)
                    if caption.startswith("Send and Receive"):
                        # Without an account the mail window asks for one at once.
                        screen.wait_window("^EMail Account$", 60)
                        screen.key("Escape")
                        wait_until(lambda: wait_closed(screen, "EMail Account"), 30,
                                   "the account dialog to close")
                    report.append(walk_window(pyatspi, app, caption, f"^{caption}$"))
                    shots = os.environ.get("QUILLMERE_SHOTS")
                    if shots:
                        screen.screenshot(os.path.join(shots, "a11y-last.png"))
                    screen.xdotool("windowactivate", "--sync", window)
                    if caption.startswith("Help with"):
                        screen.key("alt+F4")
                        wait_until(lambda: wait_closed(screen, caption), 30, "help to close")
                        continue
                    screen.key("Escape")
                    if not wait_closed(screen, caption):
                        report[-1]["problems"].append(("Escape does not close it", caption))
                        screen.key("alt+F4")
                        wait_until(lambda: wait_closed(screen, caption), 30,
                                   f"{caption} to close")
    finally:
        os.kill(bus_pid, 15)

    failed = False
    # The table a person reads: per window, the controls that take the focus, how many of them
    # a screen reader can name, how many it cannot, and the cells that need no name of their own.
    print(f"| {'window':45} | focusable | named | unnamed | exempt cells | problems |")
    print(f"|{'-' * 47}|-----------|-------|---------|--------------|----------|")
    for entry in report:
        print(f"| {entry['window']:45} | {entry['focusable']:9} | {entry['named']:5} | "
              f"{entry['unnamed']:7} | {entry['exempt']:12} | {len(entry['problems']):8} |")
    for entry in report:
        for kind, where in entry["problems"]:
            failed = True
            print(f"  {entry['window']}: {kind}: {where}")
    if failed:
        raise AssertionError("controls without a name or with a wrong role (listed above)")


def wait_closed(screen, caption, timeout=10):
    try:
        wait_until(lambda: not screen.find_windows(f"^{caption}$"), timeout, f"{caption} closed")
        return True
    except AssertionError:
        return False


def walk_window(pyatspi, app, label, caption_pattern):
    window = wait_until(lambda: top_level(app, caption_pattern), 30,
                        f"{label} on the accessibility bus")
    found = {"window": label, "focusable": 0, "named": 0, "unnamed": 0, "exempt": 0,
             "problems": []}
    walk(pyatspi, window, found)
    if found["focusable"] == 0:
        found["problems"].append(("nothing takes the focus", label))
    return found


if __name__ == "__main__":
    check_accessibility()
    print("accessibility walk: passed")
