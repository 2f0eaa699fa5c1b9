"""What a user touches every day, on a real X screen under openbox with real input: Go with an
address in capitals, words typed in the address box, Return on the question before the history
is cleared, a history entry dragged onto a button field, a double click on a list page in a
narrow side panel, and a maximised window over a real restart.

Places of controls are taken from the window's client corner and the layout at the width
used; every wait is on a condition, never a sleep.
"""

import os
import re
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import (FixtureServer, Options, Quillmere, XScreen, fixture_pages,  # noqa: E402
                      program_folder, wait_until, write_crlf)

SHOTS = os.environ.get("QUILLMERE_SHOTS", "")

# In the main window's client area at 1100 pixels wide, from its layout.
ADDRESS_BOX = (560, 39)
GO_BUTTON = (664, 39)
HISTORY_TAB = (15, 470)
LISTS_TAB = (15, 310)
HISTORY_CLEAR = (47, 88)
FIRST_HISTORY_DAY = (97, 125)
HISTORY_ROW = 18
FIRST_LIST = (110, 108)
SPLITTER_X = 271
TOGGLE = (15, 40)
# The bar right of the side panel: button 1's centre and the step down the column.
BAR_BUTTON_1 = (212, 87)
BAR_STEP = 23


def is_maximised(screen, window):
    state = subprocess.run(["xprop", "-id", str(window), "_NET_WM_STATE"], env=screen.env(),
                           capture_output=True, text=True).stdout
    return "_NET_WM_STATE_MAXIMIZED_VERT" in state and "_NET_WM_STATE_MAXIMIZED_HORZ" in state


def shot(screen, name):
    if SHOTS:
        os.makedirs(SHOTS, exist_ok=True)
        screen.screenshot(os.path.join(SHOTS, name))


class EverydayXTest(unittest.TestCase):
    def setUp(self):
        self.server = FixtureServer(fixture_pages()).__enter__()
        self.addCleanup(self.server.__exit__)
        self.app = self.enterContext(program_folder())
        self.screen = self.enterContext(XScreen())
        Options(rect=(60, 40, 800, 1100)).write(self.app)
        self.alpha = self.server.url("alpha.htm")

    def start(self):
        self.program = self.enterContext(Quillmere(self.screen, self.app))
        wait_until(lambda: self.screen.active_window_name().startswith("Quillmere"), 60,
                   "the main window to take the focus")
        self.origin = self.screen.client_origin(self.program.main_window)

    def at(self, place):
        return self.origin[0] + place[0], self.origin[1] + place[1]

    def test_go_opens_an_address_in_capitals(self):
        self.start()
        self.screen.click_at(*self.at(ADDRESS_BOX))
        self.screen.type(self.alpha.replace("http://", "HTTP://"))
        self.screen.click_at(*self.at(GO_BUTTON))
        self.screen.wait_window("^Alpha Page - Quillmere$")
        self.assertIn("/alpha.htm", self.server.served)

    def test_words_go_to_the_search_page(self):
        options = Options(search_page=self.server.url("search"), rect=(60, 40, 800, 1100))
        options.write(self.app)
        self.start()
        wait_until(lambda: "/search" in self.server.served, 60, "the search page at start")
        self.screen.key("ctrl+l")
        self.screen.type("hello world")
        self.screen.key("Return")
        wait_until(lambda: "/search?q=hello%20world" in self.server.served, 60,
                   "the search page to be asked for the words")

    def test_return_on_the_clear_question_keeps_the_history(self):
        entries = [f"Page {n} - {self.alpha}?n={n} - 1/2/2020 10:00:00" for n in range(50)]
        write_crlf(os.path.join(self.app, "History.Ini"), ["## 1/2/2020"] + entries)
        self.start()
        self.screen.click_at(*self.at(HISTORY_TAB))
        self.screen.click_at(*self.at(FIRST_HISTORY_DAY))
        self.screen.click_at(*self.at(HISTORY_CLEAR))
        question = wait_until(lambda: [w for w in self.screen.find_windows("^Quillmere$")
                                       if w != self.program.main_window], 30,
                              "the question before clearing")[0]
        shot(self.screen, "clear-history-question.png")
        self.screen.key("Return")
        wait_until(lambda: question not in self.screen.find_windows("^Quillmere$"), 30,
                   "the question to close")
        self.assertEqual(self.program.stop(), 0)
        kept = [line for line in self.program.read_lines("History.Ini")
                if line and not line.startswith("## ")]
        self.assertEqual(len(kept), 50)

    def test_history_entry_with_hyphens_dragged_onto_a_button(self):
        address = f"{self.alpha}?a=1-2&b=3"
        write_crlf(os.path.join(self.app, "History.Ini"),
                   ["## 1/2/2020", f"Self-Help - Books - {address} - 1/2/2020 10:00:00"])
        self.start()
        self.screen.click_at(*self.at(TOGGLE))
        self.screen.click_at(*self.at(HISTORY_TAB))
        self.screen.click_at(*self.at(FIRST_HISTORY_DAY))
        self.screen.key("Right")
        entry = self.at((FIRST_HISTORY_DAY[0] + 20, FIRST_HISTORY_DAY[1] + HISTORY_ROW))
        self.screen.drag(entry, self.at((BAR_BUTTON_1[0], BAR_BUTTON_1[1] + 4 * BAR_STEP)))
        buttons = os.path.join(self.app, "WebButtons.Ini")
        wait_until(lambda: os.path.exists(buttons)
                   and self.program.read_lines("WebButtons.Ini") == [f"5##{address}"], 30,
                   "the drop to give button 5 the whole address")

    def test_double_click_on_a_list_page_in_a_narrow_panel(self):
        description = "the morning papers, the weather and the trains, read over breakfast"
        write_crlf(os.path.join(self.app, "WebPageList.INI"),
                   [f"Daily|@|{description}|@||@|"])
        write_crlf(os.path.join(self.app, "WebPageListDtl.INI"), [f"Daily|@|{self.alpha}"])
        self.start()
        splitter_y = 400
        self.screen.drag(self.at((SPLITTER_X, splitter_y)), self.at((190, splitter_y)))
        self.screen.click_at(*self.at(LISTS_TAB))
        page = self.at((FIRST_LIST[0] - 40, FIRST_LIST[1] + HISTORY_ROW))
        # The lists' pages are read once the tab is chosen; on a busy machine Right can reach
        # the list before its pages do, and then has nothing to open. Nothing on the screen
        # tells from outside when they are in, so the steps are taken again until the page
        # window appears.
        for attempt in range(3):
            self.screen.click_at(*self.at(FIRST_LIST))
            self.screen.key("Right")
            if attempt == 0:
                shot(self.screen, "lists-narrow-panel.png")
            self.screen.click_at(*page, repeat=2)
            try:
                self.screen.wait_window("^Alpha Page - Quillmere$", 20 if attempt < 2 else 60)
                break
            except AssertionError:
                if attempt == 2:
                    raise

    def test_ctrl_f4_closes_the_page_window(self):
        self.start()
        for _ in range(2):
            self.screen.key("ctrl+l")
            self.screen.type(self.alpha)
            self.screen.key("Return")
            self.screen.wait_window("^Alpha Page - Quillmere$")
        shown = self.screen.find_windows("^Alpha Page - Quillmere$")[0]
        # The keys reach the page, which has the focus once it is in.
        self.screen.click_at(*self.at((700, 400)))
        self.screen.key("ctrl+F4")
        self.screen.key("ctrl+F4")
        wait_until(lambda: self.screen.window_name(shown) == "Quillmere", 30,
                   "Ctrl+F4 to close both page windows")

    def test_a_maximised_page_window_gives_one_clean_caption(self):
        options = Options(start_page=self.alpha, rect=(60, 40, 800, 1100))
        options.lines[25] = "TRUE"  # page windows maximised
        options.write(self.app)
        self.start()
        caption = wait_until(lambda: (lambda name: name if "Alpha Page" in name else None)(
            self.screen.window_name(self.program.main_window)), 60, "the page's caption")
        self.assertEqual(caption.count("Alpha Page"), 1, caption)
        self.assertEqual(caption.count("Quillmere"), 1, caption)
        self.assertNotIn("\u2014", caption)

    def test_escape_closes_the_address_book(self):
        self.start()
        self.screen.key("ctrl+a")
        book = self.screen.wait_window("^EMail Address Book$")
        wait_until(lambda: self.screen.active_window_name() == "EMail Address Book", 30,
                   "the address book to take the keys")
        self.screen.type("Someone")
        self.screen.key("Escape")
        wait_until(lambda: book not in self.screen.find_windows("^EMail Address Book$"), 30,
                   "Escape to close the address book")

    def test_the_engine_keeps_its_files_in_the_program_folder(self):
        data_home = self.enterContext(program_folder("quillmere-data-home-"))
        os.environ["XDG_DATA_HOME"] = data_home
        self.addCleanup(os.environ.pop, "XDG_DATA_HOME", None)
        self.start()
        self.screen.key("ctrl+l")
        self.screen.type(self.alpha)
        self.screen.key("Return")
        self.screen.wait_window("^Alpha Page - Quillmere$")
        self.assertEqual(self.program.stop(), 0)
        # One folder of the program's, in the letter case of its name, and no second one.
        self.assertEqual([name for name in os.listdir(data_home)
                          if name.lower() == "quillmere"], ["quillmere"])


class MaximisedXTest(unittest.TestCase):
    def test_maximised_on_a_first_start_comes_back_maximised(self):
        # As a new user starts it: no options file, so the designed size; maximised by the
        # title bar; closed with Exit; started again.
        with XScreen() as screen, program_folder() as app_dir:
            program = Quillmere(screen, app_dir)
            with program:
                window = screen.wait_window("^(.* - )?Quillmere$")
                wait_until(lambda: screen.geometry(window)[2:] == (987, 780),
                           what="the designed size")
                screen.xdotool("windowactivate", "--sync", window)
                screen.key("super+Up")
                if not is_maximised(screen, window):
                    info = subprocess.run(["xwininfo", "-id", str(window)], env=screen.env(),
                                          capture_output=True, text=True).stdout
                    value = dict(line.strip().split(":", 1) for line in info.splitlines()
                                 if ":" in line)
                    screen.click_at(int(value["Absolute upper-left X"]) + 300,
                                    int(value["Absolute upper-left Y"]) - 8, repeat=2)
                wait_until(lambda: is_maximised(screen, window), what="the window to maximise")
                screen.key("F12")
                wait_until(lambda: program.proc.poll() is not None, 60, "Exit to end the program")
                program.stop()
            lines = program.read_lines("Options.INI")
            self.assertEqual(lines[27:], ["TRUE"])

            program = Quillmere(screen, app_dir)
            with program:
                window = screen.wait_window("^(.* - )?Quillmere$")
                wait_until(lambda: is_maximised(screen, window),
                           what="the window to come back maximised")
                self.assertEqual(program.stop(), 0)


if __name__ == "__main__":
    unittest.main(verbosity=2)
