"""A page saved with the browser window's Save button on a real X screen (Xvfb, openbox,
xdotool) onto a full disk, where the engine calls the save done and leaves an empty file: the
error box comes up with the reason, no file is left, and a good save afterwards writes its file.
(A folder in the file's place, which the file dialog would open rather than choose, is tried in
BrowsingTest with the real engine.) Waits are on conditions, never sleeps.
"""

import contextlib
import os
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import Options, Quillmere, XScreen, fixture_pages, wait_until  # noqa: E402

# The Save button of the first browser window, in the main window's client area as laid out.
SAVE_BUTTON = (605, 140)


@contextlib.contextmanager
def full_disk(path):
    """A small tmpfs at path, filled to the last byte."""
    path.mkdir()
    subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", str(path)], check=True)
    try:
        with contextlib.suppress(OSError), open(path / "filler", "wb") as filler:
            while True:
                filler.write(b"x" * 4096)
                filler.flush()
        yield path
    finally:
        subprocess.run(["umount", "-l", str(path)], check=False)


class SaveXTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.root = Path(self.tmp.name)
        self.app_dir = self.root / "program"
        self.app_dir.mkdir()

    def tearDown(self):
        self.tmp.cleanup()

    def save_as(self, screen, program, path):
        x, y = screen.geometry(program.main_window)[:2]
        screen.click_at(x + SAVE_BUTTON[0], y + SAVE_BUTTON[1])
        screen.wait_window("^Save Web Page$")
        # The file name field has the focus; a whole path typed there is taken as it is.
        screen.key("ctrl+a")
        screen.type(str(path))
        screen.key("Return")

    def log(self, program):
        return Path(program.log_path).read_bytes().decode("utf-8", "replace")

    def expect_refusal(self, screen, program, path, reason):
        before = self.log(program).count("could not be saved")
        self.save_as(screen, program, path)
        box = screen.wait_window("^Quillmere$")
        wait_until(lambda: self.log(program).count("could not be saved") > before, 30,
                   "the reason on stderr")
        self.assertIn(reason, self.log(program))
        self.assertFalse(path.is_file(), f"{path} was left behind")
        screen.xdotool("windowactivate", "--sync", box)
        screen.key("Return")
        wait_until(lambda: not screen.find_windows("^Quillmere$"), 30, "the box to close")

    def test_failed_saves_say_why_and_leave_nothing(self):
        if os.geteuid() != 0:
            self.skipTest("needs root to mount a full disk")
        alpha = (Path(fixture_pages()) / "alpha.htm").resolve()
        with XScreen() as screen:
            Options(start_page=alpha.as_uri()).write(str(self.app_dir))
            with Quillmere(screen, str(self.app_dir)) as program:
                screen.wait_window("^Alpha Page - Quillmere$")
                with full_disk(self.root / "full") as disk:
                    self.expect_refusal(screen, program, disk / "page.htm", "no space left")

                good = self.app_dir / "WebPages" / "good.htm"
                self.save_as(screen, program, good)
                wait_until(lambda: good.is_file() and good.stat().st_size > 0, 60,
                           "the good save's file")
                self.assertEqual(program.stop(), 0)


if __name__ == "__main__":
    unittest.main(verbosity=2)
