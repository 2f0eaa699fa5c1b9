"""Web-site buttons on a real X screen: pages dragged with the mouse onto the assign dialog's
fields and straight onto the bar's buttons, and the buttons then opening those pages.

Positions are taken from the windows' geometry and the designed places of the controls; every
wait is on a condition (a window, a file's contents, a page served), never a sleep.
"""

import os
import re
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import (FixtureServer, Options, Quillmere, XScreen, fixture_pages,  # noqa: E402
                      program_folder, wait_until, write_crlf)

# Places in the main window's client area, from its layout: the toggle button stands first on
# the main tool bar, the side panel's tabs run down its left edge.
TOGGLE = (15, 40)
FAVORITES_TAB = (15, 220)
HISTORY_TAB = (15, 470)
FIRST_FAVORITE = (81, 146)
FIRST_HISTORY_DAY = (97, 125)
WEB_PAGES_TAB = (15, 115)
LISTS_TAB = (15, 310)
OFFLINE_TAB = (15, 385)
FIRST_WINDOW = (60, 72)
FIRST_LIST = (110, 108)
FIRST_OFFLINE = (110, 117)
ADDRESS_BOX = (560, 39)
GO_BUTTON = (664, 39)
HISTORY_ROW = 18
# The bar right of the side panel, two columns (1 to 17, 18 to 34): button 1's centre and
# the step down the column.
BAR_BUTTON_1 = (212, 87)
BAR_STEP = 23
# In the assign dialog's client area, as designed: field N of the left column, and Save.
FIELD_1 = (162, 22)
FIELD_STEP = 30
SAVE = (57, 534)


class ButtonsOnScreen(unittest.TestCase):
    """The program on its own screen, with a history entry, a favorite, a list, a saved page."""

    def setUp(self):
        self.server = FixtureServer(fixture_pages()).__enter__()
        self.addCleanup(self.server.__exit__)
        self.app = self.enterContext(program_folder())
        self.screen = self.enterContext(XScreen())
        Options(rect=(60, 40, 800, 1100)).write(self.app)
        self.alpha = self.server.url("alpha.htm")
        self.beta = self.server.url("beta.htm")
        write_crlf(os.path.join(self.app, "History.Ini"),
                   ["## 1/2/2020", f"Zebra Page - {self.alpha} - 1/2/2020 10:00:00"])
        write_crlf(os.path.join(self.app, "WebPageList.INI"), ["Daily|@|papers|@||@|"])
        write_crlf(os.path.join(self.app, "WebPageListDtl.INI"), [f"Daily|@|{self.alpha}"])
        os.makedirs(os.path.join(self.app, "WebPages"))
        write_crlf(os.path.join(self.app, "WebPages", "Saved Page.htm"), ["<title>Saved</title>"])
        favorites = os.path.join(self.app, "Favorites")
        os.makedirs(favorites)
        write_crlf(os.path.join(favorites, "Beta Page.url"),
                   ["[DEFAULT]", f"BASEURL={self.beta}", "[InternetShortcut]",
                    f"URL={self.beta}"])
        self.program = self.enterContext(Quillmere(self.screen, self.app))
        wait_until(lambda: self.screen.active_window_name().startswith("Quillmere"), 60,
                   "the main window to take the focus")
        self.origin = self.screen.client_origin(self.program.main_window)

    def at(self, place, origin=None):
        x, y = origin or self.origin
        return x + place[0], y + place[1]

    def bar_button(self, number):
        return self.at((BAR_BUTTON_1[0], BAR_BUTTON_1[1] + BAR_STEP * (number - 1)))

    def buttons_file(self):
        path = self.program.file("WebButtons.Ini")
        return self.program.read_lines("WebButtons.Ini") if os.path.exists(path) else []

    def shot(self, name):
        folder = os.environ.get("QUILLMERE_SHOTS")
        if folder:
            os.makedirs(folder, exist_ok=True)
            self.screen.screenshot(os.path.join(folder, name))

    def open_assign_dialog(self):
        self.screen.key("alt+l")
        self.screen.key("Up")
        self.screen.key("Return")
        dialog = self.screen.wait_window("^Assign Web Pages to Buttons")
        return self.screen.client_origin(dialog)

    def field(self, dialog, number):
        return self.at((FIELD_1[0], FIELD_1[1] + (number - 1) * FIELD_STEP), dialog)


class ButtonsXTest(ButtonsOnScreen):
    def test_history_entry_dragged_onto_field_5_and_saved_opens_from_button_5(self):
        self.screen.click_at(*self.at(TOGGLE))
        self.screen.click_at(*self.at(HISTORY_TAB))
        dialog = self.open_assign_dialog()
        # The day opens with the keyboard; its one entry is the row below it.
        self.screen.click_at(*self.at(FIRST_HISTORY_DAY))
        self.screen.key("Right")
        entry = self.at((FIRST_HISTORY_DAY[0] + 20, FIRST_HISTORY_DAY[1] + HISTORY_ROW))
        self.screen.drag(entry, self.field(dialog, 5))
        self.shot("assign-buttons-dialog.png")
        self.screen.click_at(*self.at(SAVE, dialog))
        wait_until(lambda: self.buttons_file() == [f"5##{self.alpha}"], 30,
                   "Save to write button 5's line")
        self.assertNotIn("/alpha.htm", self.server.served)
        self.screen.click_at(*self.bar_button(5))
        wait_until(lambda: "/alpha.htm" in self.server.served, 60, "button 5 to open its page")

    def test_favorite_dragged_onto_button_7_of_the_bar(self):
        self.screen.click_at(*self.at(TOGGLE))
        self.screen.click_at(*self.at(FAVORITES_TAB))
        self.screen.drag(self.at(FIRST_FAVORITE), self.bar_button(7))
        wait_until(lambda: self.buttons_file() == [f"7##{self.beta}"], 30,
                   "the drop to write button 7's line")
        self.shot("button-bar-after-drop.png")
        self.screen.click_at(*self.bar_button(7))
        wait_until(lambda: "/beta.htm" in self.server.served, 60, "button 7 to open its page")


class EverySourceXTest(ButtonsOnScreen):
    """Each place of the main window a page is dragged from fills the field it is dropped on."""

    def test_address_box_offline_list_and_window_list(self):
        dialog = self.open_assign_dialog()
        # Out of the side panel's way, on the right of the screen.
        window = self.screen.wait_window("^Assign Web Pages to Buttons")
        self.screen.xdotool("windowmove", "--sync", window, 660, 200)
        dialog = wait_until(lambda: (lambda o: o if o[0] >= 660 else None)(
            self.screen.client_origin(window)), 30, "the dialog to move")

        self.screen.click_at(*self.at(ADDRESS_BOX))
        self.screen.type(self.beta)
        self.screen.key("Home", "shift+End")
        self.screen.drag(self.at(ADDRESS_BOX), self.field(dialog, 1))

        self.screen.click_at(*self.at(OFFLINE_TAB))
        self.screen.drag(self.at(FIRST_OFFLINE), self.field(dialog, 2))

        self.screen.click_at(*self.at(LISTS_TAB))
        self.screen.click_at(*self.at(FIRST_LIST))
        self.screen.key("Right")
        self.screen.drag(self.at((FIRST_LIST[0] + 20, FIRST_LIST[1] + HISTORY_ROW)),
                         self.field(dialog, 3))

        # A page opened from the address box becomes the first node of the window list.
        self.screen.click_at(*self.at(GO_BUTTON))
        wait_until(lambda: "/beta.htm" in self.server.served, 60, "the page to open")
        self.screen.click_at(*self.at(WEB_PAGES_TAB))
        self.screen.drag(self.at(FIRST_WINDOW), self.field(dialog, 4))
        self.shot("assign-buttons-every-source.png")

        # A field's own text is no page of the main window: dragged onto another field, refused.
        self.screen.click_at(*self.field(dialog, 1))
        self.screen.key("ctrl+a")
        self.screen.drag(self.field(dialog, 1), self.field(dialog, 6))

        saved = os.path.join(self.app, "WebPages", "Saved Page.htm")
        expected = [f"1##{self.beta}", f"2##{saved}", f"3##{self.alpha}", f"4##{self.beta}"]
        # The window's node names its window only once the page has reported its title, which
        # may come after the page was served: the node is dragged again until it does.
        for attempt in range(3):
            self.screen.click_at(*self.at(SAVE, dialog))
            try:
                wait_until(lambda: self.buttons_file() == expected, 15,
                           "Save to write the four dropped addresses")
                break
            except AssertionError:
                if attempt == 2:
                    raise
                self.screen.drag(self.at(FIRST_WINDOW), self.field(dialog, 4))


if __name__ == "__main__":
    unittest.main(verbosity=2)
