"""The whole program with the keyboard alone: xdotool key presses and typing only, no pointer.
A page opened by typing its address, added to Favorites from the tool bar, a list made in the
list window and the page added to it, the list run, a colour changed in the settings and
confirmed, the address book opened and closed with Escape, and the browser windows gone
through with Ctrl+Tab and one closed."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from xsession import (FixtureServer, Options, Quillmere, XScreen, fixture_pages,  # noqa: E402
                      program_folder, wait_until)

MAIN = "^(.* - )?Quillmere$"


def shoot(screen, name):
    folder = os.environ.get("QUILLMERE_SHOTS")
    if folder:
        os.makedirs(folder, exist_ok=True)
        screen.screenshot(os.path.join(folder, name))


def read_text(path):
    try:
        with open(path, "rb") as f:
            return f.read().decode("utf-8", "replace")
    except FileNotFoundError:
        return ""


def keys(screen, *names):
    for name in names:
        screen.key(name)


def title_is(screen, pattern):
    import re
    return re.match(pattern, screen.active_window_name() or "")


def open_by_typing(screen, address, title):
    keys(screen, "ctrl+l")
    screen.type(address)
    keys(screen, "Return")
    wait_until(lambda: title_is(screen, f"^{title} - Quillmere$"), 60, f"{title} to open")


def from_address_box(screen, *steps):
    """Keys from the address box, where Ctrl+L always lands."""
    keys(screen, "ctrl+l", *steps)


def check_keyboard_only():
    with XScreen(1366, 768) as screen, program_folder() as app_dir, \
            FixtureServer(fixture_pages()) as server:
        Options(rect=(0, 0, 740, 1300)).write(app_dir)
        favorites = os.path.join(app_dir, "Favorites")
        with Quillmere(screen, app_dir, favorites=favorites) as program:
            screen.xdotool("windowactivate", "--sync", program.main_window)

            open_by_typing(screen, server.url("alpha.htm"), "Alpha Page")

            # Add to Favorites stands three stops back from the address box on the tool bar.
            from_address_box(screen, "shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab",
                             "space")
            wait_until(lambda: [name for name in os.listdir(favorites)
                                if name.lower().endswith(".url")], 30, "a favorite file")

            # A new list: the list window's Add proposes a name and takes the description.
            keys(screen, "alt+l", "Return")
            lists = screen.wait_window("^Create and Maintain Web Page Lists$")
            keys(screen, *LIST_ADD_KEYS)
            screen.type("Keyboard pages")
            keys(screen, *LIST_SAVE_KEYS)
            shoot(screen, "keyboard-list.png")
            # The lists reach their file as the window closes.
            keys(screen, "Escape")
            wait_until(lambda: not screen.find_windows("^Create and Maintain Web Page Lists$"),
                       30, "the list window to close")
            list_file = program.file("WebPageList.INI")
            wait_until(lambda: "Keyboard pages" in read_text(list_file), 30,
                       "the new list in WebPageList.INI")
            del lists

            # The new list made current on the Lists page, reached with F6: the address box,
            # the tool bar, the side panel's tabs (Favorites shows since the favorite went in),
            # then the Lists page's tree.
            screen.xdotool("windowactivate", "--sync", program.main_window)
            from_address_box(screen, "F6", "F6", "Right", "F6", "Home", "space")
            shoot(screen, "keyboard-current-list.png")
            # The page into it: Add to Current List stands next to Add to Favorites.
            from_address_box(screen, "shift+Tab", "shift+Tab", "shift+Tab", "space")
            shoot(screen, "keyboard-added.png")

            # Run the list from another page.
            open_by_typing(screen, server.url("beta.htm"), "Beta Page")
            keys(screen, "alt+l", "Down", "Down", "Return")
            runner = screen.wait_window("^Run Web Page List$")
            keys(screen, *RUN_KEYS)
            wait_until(lambda: "The list run ended after its last page" in
                       read_text(program.log_path), 60, "the run of the list to end")
            assert 'Running the list "New List 1" of 1 pages' in read_text(program.log_path)
            shoot(screen, "keyboard-run.png")
            screen.xdotool("windowactivate", "--sync", runner)
            keys(screen, "Escape")
            wait_until(lambda: not screen.find_windows("^Run Web Page List$"), 30,
                       "the runner to close")

            # A colour chosen and the settings confirmed.
            colors = program.file("Colors.Ini")
            before = read_text(colors)
            screen.xdotool("windowactivate", "--sync", program.main_window)
            keys(screen, "alt+u", "Return")
            screen.wait_window("^Set Quillmere Program Colors and Options$")
            keys(screen, *COLOR_BOX_KEYS)
            keys(screen, "space")
            screen.wait_window("Select Color|Colou?r")
            # The chooser opens on the box's colour, here a reference to a desktop colour;
            # taken as it is, the box holds that colour itself from now on.
            keys(screen, "Return")
            wait_until(lambda: not screen.find_windows("Select Color"), 30,
                       "the colour chooser to close")
            keys(screen, "Return")
            # Colors.Ini is written only when the settings are confirmed.
            wait_until(lambda: read_text(colors) != before, 30, "Colors.Ini to be written")

            # The address book, closed with Escape.
            screen.xdotool("windowactivate", "--sync", program.main_window)
            keys(screen, "alt+m", "Down", "Down", "Return")
            screen.wait_window("^EMail Address Book$")
            keys(screen, "Escape")
            wait_until(lambda: not screen.find_windows("^EMail Address Book$"), 30,
                       "Escape to close the address book")

            # Between windows and closing one.
            screen.xdotool("windowactivate", "--sync", program.main_window)
            open_by_typing(screen, server.url("beta.htm"), "Beta Page")
            keys(screen, "ctrl+Tab")
            wait_until(lambda: not title_is(screen, "^Beta Page"), 30, "Ctrl+Tab to move on")
            keys(screen, "ctrl+shift+Tab")
            wait_until(lambda: title_is(screen, "^Beta Page - Quillmere$"), 30,
                       "Ctrl+Shift+Tab to come back")
            keys(screen, "ctrl+F4")
            wait_until(lambda: not title_is(screen, "^Beta Page"), 30,
                       "Ctrl+F4 to close the window")
            shoot(screen, "keyboard-end.png")
        # The list's pages are written as the program ends.
        details = read_text(os.path.join(app_dir, "WebPageListDtl.INI"))
        assert f"New List 1|@|{server.url('alpha.htm')}" in details, details


# The list window's picture buttons carry keys: Ctrl+N adds a list, Ctrl+S saves it.
LIST_ADD_KEYS = ["ctrl+n"]
LIST_SAVE_KEYS = ["ctrl+s"]
# The runner opens on its list box: the first list, then past the interval and two check boxes
# to Run.
RUN_KEYS = ["Down", "Tab", "Tab", "Tab", "Tab", "Return"]
# The settings open on their first colour box.
COLOR_BOX_KEYS = []

if __name__ == "__main__":
    check_keyboard_only()
    print("keyboard only: passed")
