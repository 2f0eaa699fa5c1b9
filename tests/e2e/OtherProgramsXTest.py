"""Files other programs made, with real input: a shortcut as Windows writes it, double-clicked on
the Favorites page, opens its page; a phone's vCard 2.1 export imported into the address book
gives the names as the phone had them; a Chromium profile imported from the File menu gives a
shortcut in Favorites and a history entry in History.Ini."""

import json
import os
import re
import sqlite3
import subprocess
import sys
import unittest
from unittest import mock

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ButtonsXTest import FAVORITES_TAB, FIRST_FAVORITE, TOGGLE  # noqa: E402
from xsession import (FixtureServer, Options, Quillmere, XScreen, fixture_pages,  # noqa: E402
                      program_folder, wait_until)

# As Android's contact export writes them: quoted-printable UTF-8 with soft line breaks.
PHONE_VCF = (
    b"BEGIN:VCARD\r\nVERSION:2.1\r\n"
    b"N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=D0=98=D0=B2=D0=B0=D0=BD=D0=BE=D0=B2;=D0=98=\r\n"
    b"=D0=B2=D0=B0=D0=BD;;;\r\n"
    b"FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=D0=98=D0=B2=D0=B0=D0=BD=20=D0=98=\r\n"
    b"=D0=B2=D0=B0=D0=BD=D0=BE=D0=B2\r\n"
    b"TEL;CELL:+7 900 000 00 00\r\nEMAIL;HOME:ivan@example.ru\r\nEND:VCARD\r\n"
    b"BEGIN:VCARD\r\nVERSION:2.1\r\n"
    b"FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=C3=91and=C3=BA=20P=C3=A9rez\r\n"
    b"EMAIL;INTERNET:nandu@example.es\r\nEND:VCARD\r\n")


def shoot(screen, name):
    folder = os.environ.get("QUILLMERE_SHOTS")
    if folder:
        os.makedirs(folder, exist_ok=True)
        screen.screenshot(os.path.join(folder, name))


class OtherProgramsXTest(unittest.TestCase):
    def setUp(self):
        self.app = self.enterContext(program_folder())
        self.screen = self.enterContext(XScreen())
        Options(rect=(60, 40, 800, 1100)).write(self.app)

    def test_windows_shortcut_double_clicked_opens_its_page(self):
        server = self.enterContext(FixtureServer(fixture_pages()))
        alpha = server.url("alpha.htm")
        favorites = os.path.join(self.app, "Favorites")
        os.makedirs(favorites)
        # The address stands sixth, after a property section whose line stands fourth.
        with open(os.path.join(favorites, "Alpha.url"), "wb") as f:
            f.write(("[DEFAULT]\r\nBASEURL=" + alpha + "\r\n"
                     "[{000214A0-0000-0000-C000-000000000046}]\r\nProp3=19,2\r\n"
                     "[InternetShortcut]\r\nIDList=\r\nURL=" + alpha + "\r\n"
                     "IconFile=" + server.url("favicon.ico") + "\r\nIconIndex=1\r\nHotKey=0\r\n"
                     ).encode("ascii"))
        program = self.enterContext(Quillmere(self.screen, self.app))
        wait_until(lambda: self.screen.active_window_name().startswith("Quillmere"), 60,
                   "the main window to take the focus")
        x, y = self.screen.client_origin(program.main_window)
        self.screen.click_at(x + TOGGLE[0], y + TOGGLE[1])
        self.screen.click_at(x + FAVORITES_TAB[0], y + FAVORITES_TAB[1])
        self.screen.click_at(x + FIRST_FAVORITE[0], y + FIRST_FAVORITE[1], repeat=2)
        wait_until(lambda: "/alpha.htm" in server.served, 60, "the shortcut to open its page")
        self.screen.wait_window("Alpha")
        shoot(self.screen, "windows-shortcut-opened.png")

    def test_phone_vcard_imported_shows_the_names(self):
        vcf = os.path.join(self.app, "phone-contacts.vcf")
        with open(vcf, "wb") as f:
            f.write(PHONE_VCF)
        program = self.enterContext(Quillmere(self.screen, self.app))
        self.screen.xdotool("windowactivate", "--sync", program.main_window)
        self.screen.key("ctrl+a")
        book = self.screen.wait_window("^EMail Address Book$")
        self.screen.xdotool("windowactivate", "--sync", book)
        # Import is the third of the five buttons of the bottom row.
        _, _, width, height = self.screen.geometry(book)
        step = (width - 26) // 5
        self.screen.xdotool("mousemove", "--window", book, "--sync", 13 + step * 2 + step // 2,
                            height - 20)
        self.screen.xdotool("click", 1)
        chooser = self.screen.wait_window("^Import EMail Addresses")
        self.screen.xdotool("windowactivate", "--sync", chooser)
        self.screen.type(vcf)
        self.screen.key("Return")

        def book_lines():
            path = program.file("MailAddr.MLS")
            return program.read_lines("MailAddr.MLS") if os.path.exists(path) else []
        wanted = ["Иван Иванов | ivan@example.ru", "Ñandú Pérez | nandu@example.es"]
        try:
            wait_until(lambda: book_lines() == wanted, 30, f"MailAddr.MLS to hold {wanted}")
        except AssertionError as error:
            shoot(self.screen, "vcard-import-failed.png")
            raise AssertionError(f"{error}; it holds {book_lines()}") from None
        # The count of what was done shows in a box of its own; Return closes it.
        def message_boxes():
            return [w for w in self.screen.find_windows("^Quillmere$")
                    if w != program.main_window]
        box = wait_until(lambda: (message_boxes() or [None])[0], 30, "the import's message")
        shoot(self.screen, "vcard-imported.png")
        self.screen.xdotool("windowactivate", "--sync", box)
        self.screen.key("Return")
        wait_until(lambda: not message_boxes(), 30, "the message to close")


    def test_browser_profile_imported_from_the_file_menu(self):
        home = os.path.join(self.app, "home")
        profile = os.path.join(home, ".config", "chromium", "Default")
        os.makedirs(profile)
        with open(os.path.join(profile, "Bookmarks"), "w", encoding="utf-8") as f:
            json.dump({"roots": {"bookmark_bar": {"name": "Bookmarks bar", "type": "folder",
                                                  "children": [{"type": "url", "name": "Kept",
                                                                "url": "https://kept.example/"}]}},
                       "version": 1}, f)
        # Chromium's own tables; its clock counts microseconds from 1601.
        db = sqlite3.connect(os.path.join(profile, "History"))
        db.execute("CREATE TABLE urls(id INTEGER PRIMARY KEY AUTOINCREMENT,url LONGVARCHAR,"
                   "title LONGVARCHAR,visit_count INTEGER DEFAULT 0 NOT NULL,typed_count INTEGER "
                   "DEFAULT 0 NOT NULL,last_visit_time INTEGER NOT NULL,hidden INTEGER DEFAULT 0 "
                   "NOT NULL)")
        db.execute("CREATE TABLE visits(id INTEGER PRIMARY KEY,url INTEGER NOT NULL,visit_time "
                   "INTEGER NOT NULL,from_visit INTEGER,transition INTEGER DEFAULT 0 NOT NULL,"
                   "segment_id INTEGER,visit_duration INTEGER DEFAULT 0 NOT NULL)")
        db.execute("INSERT INTO urls VALUES (1, 'https://kept.example/', 'Kept page', 1, 0, 0, 0)")
        noon_2024_03_04 = (1709553600 + 11644473600) * 1000000
        db.execute("INSERT INTO visits (url, visit_time, transition) VALUES (1, ?, 1)",
                   (noon_2024_03_04,))
        db.commit()
        db.close()
        with mock.patch.dict(os.environ, {"HOME": home}):
            program = self.enterContext(Quillmere(self.screen, self.app))
            self.screen.xdotool("windowactivate", "--sync", program.main_window)
            self.screen.key("alt+f", "b")
            dialog = self.screen.wait_window("^Import from Another Browser")
            self.screen.xdotool("windowactivate", "--sync", dialog)
            shoot(self.screen, "browser-import.png")
            self.screen.key("Return")
            shortcut = os.path.join(self.app, "Favorites", "Bookmarks bar", "Kept.Url")
            wait_until(lambda: os.path.exists(shortcut), 60, "the bookmark as a shortcut")
            box = wait_until(lambda: ([w for w in self.screen.find_windows("^Quillmere$")
                                       if w != program.main_window] or [None])[0], 30,
                             "the import's message")
            self.screen.xdotool("windowactivate", "--sync", box)
            self.screen.key("Return")
            self.assertEqual(program.stop(), 0)
        history = program.read_lines("History.Ini")
        entries = [line for line in history if "Kept page - https://kept.example/" in line]
        self.assertEqual(len(entries), 1, history)


if __name__ == "__main__":
    unittest.main()
