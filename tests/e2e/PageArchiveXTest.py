"""Pages sent as one archive and taken in as a list, with real input against the loopback mail
servers: a list of pages served on loopback (one slow, one missing) goes out from the Lists
page's menu as an archive attached to a new message; the other person receives it, presses
"Open as List", and with the page server stopped every page of the new list opens from its
saved copy. The same archive opened from the File menu becomes a second list."""

import glob
import http.server
import os
import re
import shutil
import sys
import time
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from MailWindowXTest import (MailWindow, answer_password, delivered, servers,  # noqa: E402
                             shots_folder, write_account)
from xsession import (LoopbackHttp, Options, Quillmere, XScreen, program_folder,  # noqa: E402
                      wait_until, write_crlf)

# The main window at 1100 x 800: the Lists tab down the side panel, the first list's node and
# the height of a row of the tree, in its client area.
MAIN_RECT = (60, 40, 800, 1100)
LISTS_TAB = (15, 310)
FIRST_LIST = (110, 108)
ROW = 18
# Where the mail window shows "Open as List" on its panel, right of "Omit Zip File".
OPEN_AS_LIST = (470 + 63, 329 + 12)

PAGES = [
    ("apples.htm", "Apples / Pears", "Fruit from the orchard."),
    ("slow.htm", "A slow page", "It takes its time."),
    ("unicode.htm", "\u00dcn\u00efc\u00f8d\u00e9 \u5317\u4eac", "Text from far away."),
    ("quotes.htm", 'Quotes "here"', "Said and written."),
]
MISSING = "gone.htm"
SLOW_SECONDS = 3


class PageServer(LoopbackHttp):
    """The pages on 127.0.0.1: each a title, a line of text and a picture; slow.htm answers
    after a few seconds, so that the progress of the saving can be seen; anything else is
    missing."""

    def __init__(self):
        self.pages = {name: (title, text) for name, title, text in PAGES}

    def handler(self):
        pages = self.pages
        served = self.served = []

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                name = self.path.lstrip("/")
                served.append(name)
                if name == "dot.svg":
                    body, kind = (b'<svg xmlns="http://www.w3.org/2000/svg" width="20" '
                                  b'height="20"><circle cx="10" cy="10" r="9" fill="red"/></svg>',
                                  "image/svg+xml")
                elif name in pages:
                    if name == "slow.htm":
                        time.sleep(SLOW_SECONDS)
                    title, text = pages[name]
                    body = (f"<!DOCTYPE html><html><head><meta charset='utf-8'><title>{title}"
                            f"</title></head><body><h1>{title}</h1><p>{text}</p>"
                            f"<img src='dot.svg'></body></html>").encode()
                    kind = "text/html; charset=utf-8"
                else:
                    self.send_error(404)
                    return
                self.send_response(200)
                self.send_header("Content-Type", kind)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        return Handler


def main_window_at(screen, program, place):
    x, y = screen.client_origin(program.main_window)
    return x + place[0], y + place[1]


def open_lists_page(screen, program):
    screen.xdotool("windowactivate", "--sync", program.main_window)
    screen.click_at(*main_window_at(screen, program, LISTS_TAB))
    screen.click_at(*main_window_at(screen, program, FIRST_LIST))


def other_quillmere_box(screen, program):
    return [w for w in screen.find_windows("^Quillmere$") if w != program.main_window]


def send_list(screen, env, server):
    with program_folder() as app_dir:
        options = Options(rect=MAIN_RECT)
        options.lines[12] = "fred@quillmere.test"
        options.write(app_dir)
        write_account(app_dir, env, "fred")
        write_crlf(os.path.join(app_dir, "WebPageList.INI"),
                   ["Reading|@|Pages to read on the train|@||@|"])
        addresses = [server.url(name) for name, _, _ in PAGES] + [server.url(MISSING)]
        write_crlf(os.path.join(app_dir, "WebPageListDtl.INI"),
                   [f"Reading|@|{address}" for address in addresses])
        with Quillmere(screen, app_dir) as program:
            open_lists_page(screen, program)
            # The list's own menu, by the right button: its one entry.
            x, y = main_window_at(screen, program, FIRST_LIST)
            screen.click_at(x, y, button=3)
            screen.key("Down", "Return")
            question = wait_until(lambda: (other_quillmere_box(screen, program) or [None])[0],
                                  30, "the question mail or file")
            screen.xdotool("windowactivate", "--sync", question)
            screen.key("alt+y")

            progress = screen.wait_window("^Send as Archive$", 30)
            # Three pages load at once; the fourth is asked for once one of them is saved, and
            # the slow one holds the box open.
            wait_until(lambda: "quotes.htm" in server.served, 30, "the fourth page's turn")
            screen.screenshot(os.path.join(shots_folder(), "page-archive-progress.png"))
            # The missing page is named in a box once the others are packed.
            report = wait_until(lambda: (other_quillmere_box(screen, program) or [None])[0],
                                90, "the report of the page left out")
            assert not screen.find_windows("^Send as Archive$"), "the progress box stays"
            del progress
            screen.xdotool("windowactivate", "--sync", report)
            screen.key("Return")

            zip_path = os.path.join(app_dir, "Page Archives", "Reading.zip")
            assert os.path.exists(zip_path), os.listdir(app_dir)
            with zipfile.ZipFile(zip_path) as archive:
                names = sorted(archive.namelist())
                index = archive.read("index.htm").decode()
            expected = sorted(["index.htm"] + [f"{stem}.{ext}" for stem in
                                               ("Apples _ Pears", "A slow page",
                                                PAGES[2][1], "Quotes _here_")
                                               for ext in ("mht", "url")])
            assert names == expected, names
            assert MISSING not in index and "Pages to read on the train" in index, index

            mail = MailWindow.__new__(MailWindow)
            mail.screen = screen
            mail.window = screen.wait_window("^Send and Receive EMail with Pictures$")
            mail.x, mail.y = screen.client_origin(mail.window)
            answer_password(screen, program, "fred-secret", env, "fred")
            screen.xdotool("windowactivate", "--sync", mail.window)
            mail.field(336 + 100, 6 + 11)
            screen.type("ivy@quillmere.test")
            mail.shoot(os.path.join(shots_folder(), "page-archive-mail.png"))
            before = len(delivered(env, "ivy"))
            mail.button("Send")
            wait_until(lambda: len(delivered(env, "ivy")) == before + 1, 60,
                       "the archive to reach ivy")


def receive_as_list(screen, env):
    with program_folder() as app_dir:
        Options(rect=MAIN_RECT).write(app_dir)
        write_account(app_dir, env, "ivy")
        with Quillmere(screen, app_dir) as program:
            mail = MailWindow(screen, program, "ctrl+r")
            answer_password(screen, program, "ivy-secret", env, "ivy")
            wait_until(lambda: glob.glob(os.path.join(app_dir, "Mail", "*", "*", "Reading",
                                                      "index.htm")), 60,
                       "the archive to be unpacked")
            mail.shoot(os.path.join(shots_folder(), "page-archive-received.png"))
            mail.field(*OPEN_AS_LIST)

            def list_saved():
                try:
                    return any(line.startswith("Reading|@|")
                               for line in program.read_lines("WebPageList.INI"))
                except FileNotFoundError:
                    return False
            wait_until(list_saved, 30, "the archive to become the list Reading")
            saved = sorted(os.path.basename(p)
                           for p in glob.glob(os.path.join(app_dir, "WebPages", "*.mht")))
            assert len(saved) == 4, saved
            details = program.read_lines("WebPageListDtl.INI")
            assert len(details) == 4 and all(
                line.startswith("Reading|@|file://") for line in details), details

            screen.key("Escape")
            wait_until(lambda: not screen.find_windows("^Send and Receive EMail with Pictures$"),
                       30, "the mail window to close")

            # The same archive from the File menu's Open File: a second list, named apart.
            received = glob.glob(os.path.join(app_dir, "Mail", "*", "*", "Reading.zip"))
            assert len(received) == 1, received
            screen.xdotool("windowactivate", "--sync", program.main_window)
            screen.key("ctrl+o")
            chooser = screen.wait_window("^Open File$")
            screen.xdotool("windowactivate", "--sync", chooser)
            screen.type(received[0])
            screen.key("Return")
            wait_until(lambda: "Reading (2)|@|Pages to read on the train|@||@|"
                       in program.read_lines("WebPageList.INI"), 60,
                       "Open File to make the list Reading (2)")
            assert len(glob.glob(os.path.join(app_dir, "WebPages", "*.mht"))) == 8
            open_lists_page(screen, program)
            screen.key("Right")
            screen.screenshot(os.path.join(shots_folder(), "page-archive-list.png"))
            # Each page of the list by double click, from its saved copy: no server answers.
            for row, (_, title, _) in enumerate(PAGES, start=1):
                x, y = main_window_at(screen, program, (FIRST_LIST[0] - 40,
                                                        FIRST_LIST[1] + row * ROW))
                screen.click_at(x, y, repeat=2)
                # The frame's first page window gives it a window of another kind, and a new
                # id: it is found again by the caption the page gives it.
                program.main_window = screen.wait_window(f"^{re.escape(title)} - Quillmere$", 60)
            screen.screenshot(os.path.join(shots_folder(), "page-archive-opened.png"))


def check_page_archive():
    env = servers()
    os.environ["QUILLMERE_NO_SECRET_STORE"] = "1"
    for user in ("fred", "ivy"):
        shutil.rmtree(os.path.join(env["MAIL_DIR"], "mail", f"{user}@quillmere.test"),
                      ignore_errors=True)
    with XScreen() as screen, PageServer() as server:
        try:
            send_list(screen, env, server)
            server.stop()
            receive_as_list(screen, env)
        except BaseException:
            screen.screenshot(os.path.join(shots_folder(), "page-archive-failed.png"))
            raise


if __name__ == "__main__":
    check_page_archive()
    print("page archive: passed")
