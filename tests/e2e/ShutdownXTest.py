"""A shutdown asked for by a signal always ends, on a real X screen (Xvfb, openbox).

SIGTERM with a program folder gone read-only ends the program in order, the failed saves told
on stderr rather than in a box nobody answers; a signal while start-up shows a box still ends
it; a hang-up ignored by nohup stays ignored. Waits are on conditions, never sleeps.
"""

import contextlib
import os
import signal
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import Options, Quillmere, XScreen, wait_until  # noqa: E402

# The program's own alarm after a signal: an end by it is not an orderly one.
SignalWatcherGraceSeconds = 10


def signal_mask(pid, field):
    """The set of signal numbers in a /proc status mask (SigCgt, SigIgn ...)."""
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith(field + ":"):
                mask = int(line.split()[1], 16)
                return {n for n in range(1, 65) if mask & (1 << (n - 1))}
    return set()


@contextlib.contextmanager
def read_only_over(path):
    """Lays a read-only view of path over it: what the running program opens by name from now
    on cannot be written, though the files it holds open stay as they were."""
    subprocess.run(["mount", "--bind", str(path), str(path)], check=True)
    try:
        subprocess.run(["mount", "-o", "remount,bind,ro", str(path)], check=True)
        yield
    finally:
        subprocess.run(["umount", "-l", str(path)], check=False)


class ShutdownXTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.root = Path(self.tmp.name)
        self.app_dir = self.root / "program"
        self.app_dir.mkdir()
        self.log = self.root / "program.log"
        self.procs = []

    def tearDown(self):
        for proc in self.procs:
            if proc.poll() is None:
                proc.kill()
                proc.wait()
        self.tmp.cleanup()

    def popen(self, screen, preexec=None, args=()):
        env = screen.env({
            "QUILLMERE_APPDIR": str(self.app_dir),
            "QUILLMERE_FAVORITES": str(self.root / "Favorites"),
            "QTWEBENGINE_DISABLE_SANDBOX": "1",
            "QTWEBENGINE_CHROMIUM_FLAGS":
                "--disable-gpu --no-sandbox --disable-background-networking",
        })
        with open(self.log, "ab") as log:
            proc = subprocess.Popen([Quillmere.executable(), *args], env=env, stdout=log,
                                    stderr=subprocess.STDOUT, preexec_fn=preexec)
        self.procs.append(proc)
        return proc

    def log_text(self):
        return self.log.read_bytes().decode("utf-8", "replace")

    def end_by_signal(self, proc, number=signal.SIGTERM):
        """Sends the signal; returns the exit code and the seconds the program took."""
        started = time.monotonic()
        proc.send_signal(number)
        try:
            code = proc.wait(60)
        except subprocess.TimeoutExpired:
            self.fail(f"the program did not end after signal {number}:\n{self.log_text()}")
        return code, time.monotonic() - started

    def test_read_only_folder_ends_at_once_and_tells_stderr(self):
        if os.geteuid() != 0:
            self.skipTest("needs root to lay a read-only mount over the program folder")
        # The history is written a few seconds after each visit: the start page's visit is
        # on file before the folder turns read-only, the next one, typed then, cannot be.
        pages = self.root / "pages"
        pages.mkdir()
        (pages / "start.htm").write_text("<title>Start</title><p>start")
        (pages / "arrived.htm").write_text("<title>Arrived</title><p>here")
        start = (pages / "start.htm").as_uri()
        arrived = (pages / "arrived.htm").as_uri()
        history = self.app_dir / "History.Ini"

        def history_text():
            return history.read_text("latin-1") if history.exists() else ""

        with XScreen() as screen:
            Options(start_page=start).write(str(self.app_dir))
            proc = self.popen(screen)
            wait_until(lambda: start in history_text(), 90, "the start page's visit on file")
            window = screen.wait_window("^(.* - )?Quillmere$")
            with read_only_over(self.app_dir):
                screen.xdotool("windowactivate", "--sync", window)
                screen.key("ctrl+l")
                screen.type(arrived)
                screen.key("Return")
                wait_until(lambda: "History not saved" in self.log_text(), 90,
                           "the next visit's save to fail")
                code, seconds = self.end_by_signal(proc)
            print(f"SIGTERM with a read-only program folder: ended in {seconds:.2f} s",
                  file=sys.stderr)
            # An orderly end (not the grace period's), the lost save told, not asked about.
            self.assertEqual(code, 0, self.log_text())
            self.assertIn("Quillmere: ", self.log_text())
            self.assertIn("History.Ini", self.log_text())
            self.assertIn(start, history_text())
            self.assertNotIn(arrived, history_text())

    def test_many_windows_end_in_order(self):
        """200 windows open: SIGTERM ends the program in order, its files written, long before
        the grace alarm (which ended it with 200 windows before). The seconds are printed; the
        bench (bench/flood/run.py shutdown) measures them."""
        page = self.root / "page.htm"
        page.write_text("<title>Page</title><p>one of many")
        windows = 200
        with XScreen() as screen:
            Options().write(str(self.app_dir))
            proc = self.popen(screen, args=[page.as_uri() + f"#{i}" for i in range(windows)])
            session = self.app_dir / "Session.Ini"
            wait_until(lambda: session.exists() and
                       session.read_text("latin-1").count("page.htm") >= windows, 400,
                       f"{windows} windows to open")
            code, seconds = self.end_by_signal(proc)
            print(f"SIGTERM with {windows} windows: ended in {seconds:.2f} s", file=sys.stderr)
            self.assertEqual(code, 0, self.log_text())
            self.assertLess(seconds, SignalWatcherGraceSeconds, self.log_text())
            self.assertEqual(session.read_text("latin-1").split(), ["CLOSED"])
            self.assertTrue((self.app_dir / "Options.INI").exists())
            self.assertFalse((self.app_dir / "Quillmere.lock").exists())

    def test_signal_while_start_up_shows_a_box(self):
        # A file where the pages folder belongs stops start-up with an error box.
        (self.app_dir / "WebPages").write_bytes(b"not a folder")
        with XScreen() as screen:
            proc = self.popen(screen)
            box = screen.wait_window("^Quillmere$", 90)
            shots = os.environ.get("QUILLMERE_SHOTS")
            if shots:
                screen.screenshot(os.path.join(shots, "shutdown-startup-box.png"))
            self.assertLess(screen.geometry(box)[2], 700, "expected the small error box")
            code, _ = self.end_by_signal(proc)
            self.assertEqual(code, 0, self.log_text())

    def test_signal_during_start_up(self):
        with XScreen() as screen:
            proc = self.popen(screen)
            # As soon as the program takes the signal at all: before any window exists.
            wait_until(lambda: proc.poll() is not None or
                       signal.SIGTERM in signal_mask(proc.pid, "SigCgt"), 30,
                       "the program to catch SIGTERM")
            code, _ = self.end_by_signal(proc)
            self.assertEqual(code, 0, self.log_text())
            self.assertFalse((self.app_dir / "History.Ini").exists())

    def test_hang_up_stays_ignored_under_nohup(self):
        with XScreen() as screen:
            proc = self.popen(screen, preexec=lambda: signal.signal(signal.SIGHUP, signal.SIG_IGN))
            screen.wait_window("^Quillmere", 90)
            self.assertIn(signal.SIGHUP, signal_mask(proc.pid, "SigIgn"))
            self.assertIn(signal.SIGTERM, signal_mask(proc.pid, "SigCgt"))
            self.assertIn(signal.SIGINT, signal_mask(proc.pid, "SigCgt"))
            code, _ = self.end_by_signal(proc)
            self.assertEqual(code, 0, self.log_text())


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
