"""Two whole-program figures under Xvfb with the xcb platform, as a user runs it.

memory: a page that changes its title and address thousands of times a second, the program's
own memory (resident size of the main process, without the engine's helpers) sampled for a
while; shutdown: a program with N windows, SIGTERM, the seconds until it has ended.

    QUILLMERE_BIN=build/quillmere python3 bench/flood/run.py memory [seconds]
    QUILLMERE_BIN=build/quillmere python3 bench/flood/run.py shutdown [windows]
"""

import os
import signal
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "e2e"))
from xsession import Options, Quillmere, XScreen, program_folder, wait_until  # noqa: E402

FLOOD = """<!doctype html><title>flood</title><p>flood
<script>
let n = 0;
function burst() {
  for (let i = 0; i < 50; ++i) {
    ++n;
    document.title = 'Flooding title number ' + n + ' ' + 'x'.repeat(n % 200);
    history.replaceState(null, '', '#state-' + n);
  }
  setTimeout(burst, 0);
}
burst();
</script>
"""


def resident_mb(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return 0


def memory(seconds):
    with program_folder() as app_dir, XScreen() as screen:
        page = Path(app_dir) / "flood.htm"
        page.write_text(FLOOD)
        Options(start_page=page.as_uri()).write(app_dir)
        with Quillmere(screen, app_dir) as program:
            session = Path(app_dir) / "Session.Ini"
            wait_until(lambda: session.exists() and "flood.htm" in session.read_text("latin-1"),
                       60, "the flood page to open")
            started = time.monotonic()
            samples = []
            while time.monotonic() - started < seconds:
                samples.append((time.monotonic() - started, resident_mb(program.proc.pid)))
                time.sleep(5)
            for at, mb in samples:
                print(f"{at:5.0f} s  {mb:7.1f} MB")
            print(f"growth over {seconds} s: {samples[-1][1] - samples[0][1]:+.1f} MB")


def shutdown(windows):
    with program_folder() as app_dir, XScreen() as screen:
        page = Path(app_dir) / "page.htm"
        page.write_text("<title>Page</title><p>one of many")
        Options().write(app_dir)
        program = Quillmere(screen, app_dir, args=[page.as_uri() + f"#{i}" for i in range(windows)])
        program.start()
        session = Path(app_dir) / "Session.Ini"
        wait_until(lambda: session.exists() and
                   session.read_text("latin-1").count("page.htm") >= windows, 600,
                   f"{windows} windows to open")
        # SETTLE=seconds lets the windows finish loading and painting first.
        time.sleep(float(os.environ.get("SETTLE", "0")))
        # IDLE_PERF=file records the settled program for five seconds before the signal.
        if os.environ.get("IDLE_PERF"):
            subprocess.run(["perf", "record", "-F", "500", "--call-graph", "dwarf,16384", "-t",
                            str(program.proc.pid), "-o", os.environ["IDLE_PERF"], "--",
                            "sleep", "5"], stderr=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
        # PERF_OUT=file records where the time after the signal goes.
        perf = None
        if os.environ.get("PERF_OUT"):
            perf = subprocess.Popen(["perf", "record", "-g", "-o", os.environ["PERF_OUT"],
                                     "-p", str(program.proc.pid)], stderr=subprocess.DEVNULL)
            time.sleep(1)
        started = time.monotonic()
        program.proc.send_signal(signal.SIGTERM)
        print(f"SIGTERM sent at {started * 1000:.0f}")
        # GDB_OUT=file keeps a few stacks of the main thread on its way out.
        if os.environ.get("GDB_OUT"):
            with open(os.environ["GDB_OUT"], "w") as out:
                for _ in range(int(os.environ.get("GDB_SAMPLES", "4"))):
                    subprocess.run(["gdb", "-p", str(program.proc.pid), "-batch", "-ex",
                                    "thread apply 1 bt 30"], stdout=out, stderr=subprocess.DEVNULL)
        code = program.proc.wait(60)
        if perf:
            perf.wait(30)
        print(f"{windows} windows: ended {code} {time.monotonic() - started:.2f} s after SIGTERM")
        program.stop()
        with open(program.log_path, "rb") as log:
            for line in log.read().decode("utf-8", "replace").splitlines():
                if line.startswith("SHUTDOWN"):
                    print(line)


if __name__ == "__main__":
    what = sys.argv[1] if len(sys.argv) > 1 else "memory"
    if what == "memory":
        memory(int(sys.argv[2]) if len(sys.argv) > 2 else 60)
    else:
        shutdown(int(sys.argv[2]) if len(sys.argv) > 2 else 200)
