#!/usr/bin/env python3
"""Start-up, memory and idle cost of Quillmere beside a bare Qt WebEngine main window (the floor).

Usage: bench/startup/run.py [BUILD_DIR] [--rounds N] [--idle SECONDS] [--platforms xcb,offscreen]
                            [--quick] [--out FILE]

The headline runs on a private X server (Xvfb with openbox, the xcb platform), where a window
holding web views is composed on the processor; the offscreen platform, which composes nothing,
is a second column. Every round runs each case once, floor and Quillmere alternating, the order
reversed every other round, so that a change in the machine's load touches every case alike.
Each figure is given as its median with the lowest and highest round; each ratio compares the
medians, with the range of the ratios of the rounds beside it.

- Processor time to the first page: every thread of the program's process tree (schedstat, in
  nanoseconds, plus the time of threads and processes that already ended) from the process start
  to the first page's own load event, which requests /loaded from the loopback server.
- Wall time to the first page, the same span on the clock (informative: it moves with the load).
- Memory: Private_Dirty of the whole process tree, read once every page has reported and two
  seconds have passed.
- Idle: processor time of the whole tree over --idle seconds with every page loaded, and the
  same split by process role and thread name, so that a regression shows where it lives.
"""
import argparse
import datetime
import http.server
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests",
                                "e2e"))
from xsession import XScreen  # noqa: E402

PAGE = b"""<!DOCTYPE html><html><head><title>Bench Page</title></head>
<body><h1>Bench page</h1><p>Some text to lay out.</p>
<script>window.addEventListener('load', function () { fetch('/loaded'); });</script>
</body></html>"""

HISTORY_DAYS, HISTORY_PER_DAY = 200, 500  # 100,000 entries
LISTS, PAGES_PER_LIST = 50, 100  # 5,000 list pages
TICK = 1e9 / os.sysconf("SC_CLK_TCK")


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self):
        super().__init__(("127.0.0.1", 0), Handler)
        self.cond = threading.Condition()
        self.reset(None)

    def reset(self, pid):
        with self.cond:
            self.loaded = 0
            self.pid = pid
            self.at_first = None

    def wait_loaded(self, count, timeout=90):
        with self.cond:
            return self.cond.wait_for(lambda: self.loaded >= count, timeout)

    def page_loaded(self):
        # The first page's time is read here, before the answer goes back, so that the wait
        # of the measuring thread adds nothing to it.
        with self.cond:
            if self.loaded == 0 and self.pid:
                self.at_first = (time.monotonic(), threads(self.pid))
            self.loaded += 1
            self.cond.notify_all()


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_GET(self):
        if self.path.startswith("/loaded"):
            self.server.page_loaded()
            body = b"ok"
        else:
            body = PAGE
        self.send_response(200)
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        self.wfile.write(body)


def read(path):
    try:
        with open(path) as f:
            return f.read()
    except OSError:
        return ""


def tree(pid):
    """The process and all its descendants: a child may hang below any of its threads."""
    pids = [pid]
    try:
        tasks = os.listdir(f"/proc/{pid}/task")
    except OSError:
        return pids
    for task in tasks:
        for child in read(f"/proc/{pid}/task/{task}/children").split():
            pids += tree(int(child))
    return pids


def role(pid, root):
    """The browser process, or a helper by its --type (renderer, gpu-process, utility...)."""
    if pid == root:
        return "browser"
    for argument in read(f"/proc/{pid}/cmdline").split("\0"):
        if argument.startswith("--type="):
            return argument[len("--type="):]
    return read(f"/proc/{pid}/comm").strip() or "?"


def children_ticks(pid):
    """cutime + cstime from the stat file (the name before them may hold blanks): the time of
    child processes that ended and were waited for."""
    fields = read(f"/proc/{pid}/stat").rpartition(")")[2].split()
    return int(fields[13]) + int(fields[14]) if len(fields) > 14 else 0


def process_clock(pid):
    """The processor time of the whole process, its ended threads included, in nanoseconds: the
    process's own CPU clock, as clock_getcpuclockid gives it."""
    try:
        return time.clock_gettime_ns(((~pid) << 3) | 2)
    except OSError:
        return 0


def threads(root):
    """Processor time in nanoseconds of every thread of the tree, keyed by process role and
    thread name. Threads that ended (the font reader, a helper's start-up threads) and child
    processes that ended are gone from the task lists: they count as "(ended)"."""
    spent = {}

    def add(key, nanoseconds):
        spent[key] = spent.get(key, 0) + nanoseconds

    for pid in tree(root):
        kind = role(pid, root)
        try:
            tasks = os.listdir(f"/proc/{pid}/task")
        except OSError:
            continue
        live = 0
        for task in tasks:
            fields = read(f"/proc/{pid}/task/{task}/schedstat").split()
            if not fields:
                continue
            name = "main" if task == str(pid) else read(f"/proc/{pid}/task/{task}/comm").strip()
            add(f"{kind}: {name}", int(fields[0]))
            live += int(fields[0])
        # Read after the threads, so that what they ran meanwhile is not taken for ended ones.
        ended = max(0, process_clock(pid) - live) + children_ticks(pid) * TICK
        add(f"{kind}: (ended)", ended)
    return spent


def private_dirty(root):
    """Private_Dirty of every process of the tree in bytes, keyed by process role."""
    held = {}
    for pid in tree(root):
        for line in read(f"/proc/{pid}/smaps_rollup").splitlines():
            if line.startswith("Private_Dirty:"):
                kind = role(pid, root)
                held[kind] = held.get(kind, 0) + int(line.split()[1]) * 1024
    return held


def difference(after, before):
    return {key: after.get(key, 0) - before.get(key, 0) for key in after.keys() | before.keys()}


def write_lines(path, lines):
    with open(path, "w", newline="", encoding="utf-8") as f:
        f.write("".join(line + "\r\n" for line in lines))


def big_files(folder):
    """History.Ini with 100,000 entries and list files with 5,000 pages, made once."""
    history = []
    first = datetime.date(2024, 1, 1)
    for day in range(HISTORY_DAYS):
        moment = first + datetime.timedelta(days=day)
        date = f"{moment.month}/{moment.day}/{moment.year % 100:02d}"
        history.append("## " + date)
        history += [f"Page {n} of day {day} - https://www.example.com/section/article-{n}.html"
                    f" - {date} 10:40:57 AM" for n in range(HISTORY_PER_DAY)]
    write_lines(os.path.join(folder, "History.Ini"), history)
    write_lines(os.path.join(folder, "WebPageList.INI"),
                [f"List{n}|@|Pages of list {n}|@||@|" for n in range(LISTS)])
    write_lines(os.path.join(folder, "WebPageListDtl.INI"),
                [f"List{n}|@|https://www.example.org/list{n}/page-{p}.html"
                 for n in range(LISTS) for p in range(PAGES_PER_LIST)])


def quillmere_folder(build, big):
    app_dir = tempfile.mkdtemp(prefix="qm-bench-")
    for name in ("Help", "Bmps"):
        shutil.copytree(os.path.join(build, name), os.path.join(app_dir, name))
    # No start, last or search page: only the addresses on the command line open. The window
    # is 987 x 780 at the screen's corner, as the floor's.
    lines = ["", "", "", "", "0", "0", "780", "987", "450", "100", "400", "600"]
    write_lines(os.path.join(app_dir, "Options.INI"), lines + [""] * 11 + ["FALSE"] * 4)
    if big:
        for name in os.listdir(big):
            shutil.copy(os.path.join(big, name), app_dir)
    return app_dir


class Run:
    """One case started once: its figures, or an error."""

    def __init__(self, first_cpu, first_threads, wall, held, idle_threads):
        self.first_cpu = first_cpu
        self.first_threads = first_threads
        self.wall = wall
        self.held = held
        self.memory = sum(held.values()) / 2**20
        self.idle_threads = idle_threads
        self.idle = sum(idle_threads.values()) / 1e9 if idle_threads is not None else None


def measure(command, env, server, pages, idle):
    proc = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    start = time.monotonic()
    server.reset(proc.pid)
    try:
        if not server.wait_loaded(1):
            raise RuntimeError(f"{command[0]} never loaded the page")
        moment, first = server.at_first
        if not server.wait_loaded(pages):
            raise RuntimeError(f"{command[0]} loaded {server.loaded} of {pages} pages")
        time.sleep(2)
        held = private_dirty(proc.pid)
        spent = None
        if idle:
            before = threads(proc.pid)
            time.sleep(idle)
            spent = difference(threads(proc.pid), before)
        return Run(sum(first.values()) / 1e9, first, moment - start, held, spent)
    finally:
        proc.terminate()
        try:
            proc.wait(20)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


FLOOR1, Q1, QBIG = "floor, 1 page", "quillmere, 1 page", "quillmere, 1 page, long files"
FLOOR10, Q10 = "floor, 10 pages", "quillmere, 10 windows"


def cases(build, url):
    bare = os.path.join(build, "bench", "startup", "bench_bare_view")
    program = os.path.join(build, "quillmere")
    # name, command, pages, program folder (None: a bare one; "" plain; "big" long files), idle
    return [
        (FLOOR1, [bare, url, "1"], 1, None, False),
        (Q1, [program, url], 1, "", False),
        (QBIG, [program, url], 1, "big", False),
        (FLOOR10, [bare, url, "10"], 10, None, True),
        (Q10, [program] + [url] * 10, 10, "", True),
    ]


def environment(base, app_dir):
    env = dict(base)
    if os.geteuid() == 0:
        env["QTWEBENGINE_DISABLE_SANDBOX"] = "1"
    env["QUILLMERE_APPDIR"] = app_dir
    env["QUILLMERE_FAVORITES"] = os.path.join(app_dir, "Favorites")
    return env


def run_round(number, build, big, server, url, idle, base_env, results):
    order = cases(build, url)
    if number % 2:
        order.reverse()
    for name, command, pages, folder, idles in order:
        if folder is None:
            app_dir = tempfile.mkdtemp(prefix="qm-floor-")
        else:
            app_dir = quillmere_folder(build, big if folder == "big" else None)
        try:
            run = measure(command, environment(base_env, app_dir), server, pages,
                          idle if idles else 0)
        finally:
            shutil.rmtree(app_dir, ignore_errors=True)
        results.setdefault(name, []).append(run)


# measure, figure of a run, unit scale, unit, floor case, program case, target ratio
MEASURES = [
    ("idle processor time, ten windows, {idle:.0f} s", "idle", 1000, "ms", FLOOR10, Q10, 1.20),
    ("processor time from launch to first page", "first_cpu", 1000, "ms", FLOOR1, Q1, 1.10),
    ("the same, 100,000 history entries and 5,000 list pages", "first_cpu", 1000, "ms", FLOOR1,
     QBIG, 1.15),
    ("Private_Dirty, one page", "memory", 1, "MiB", FLOOR1, Q1, 1.05),
    ("Private_Dirty, ten windows", "memory", 1, "MiB", FLOOR10, Q10, None),
    ("wall time from launch to first page", "wall", 1000, "ms", FLOOR1, Q1, None),
]


def spread(values, scale, digits):
    values = sorted(v * scale for v in values)
    return (f"{statistics.median(values):,.{digits}f} "
            f"[{values[0]:,.{digits}f}-{values[-1]:,.{digits}f}]")


def table(results, idle):
    lines = ["| measure | floor median [min-max] | Quillmere median [min-max] "
             "| ratio (rounds' range) | target | |",
             "|---|---|---|---|---|---|"]
    for what, field, scale, unit, floor, program, target in MEASURES:
        floors = [getattr(run, field) for run in results[floor]]
        ours = [getattr(run, field) for run in results[program]]
        if None in floors or None in ours:
            continue
        digits = 1 if unit == "MiB" else 0
        ratio = statistics.median(ours) / statistics.median(floors)
        paired = sorted(o / f for o, f in zip(ours, floors))
        verdict = "" if target is None else ("met" if ratio <= target else "NOT met")
        lines.append(f"| {what.format(idle=idle)} ({unit}) | {spread(floors, scale, digits)} "
                     f"| {spread(ours, scale, digits)} | {ratio:.2f}x "
                     f"({paired[0]:.2f}-{paired[-1]:.2f}) "
                     f"| {'' if target is None else f'<= {target:.2f}x'} | {verdict} |")
    grown = [big.memory - small.memory for big, small in zip(results[QBIG], results[Q1])]
    median = statistics.median(grown)
    lines.append(f"| private memory, long files less empty files (MiB) | | "
                 f"{median:+.1f} [{min(grown):+.1f} to {max(grown):+.1f}] | | <= +5.0 MiB "
                 f"| {'met' if median <= 5 else 'NOT met'} |")
    return lines


def breakdown(title, floor_runs, program_runs, field, rows, unit="ms", scale=1e6):
    """The median of each group in both, the largest differences first."""
    def medians(runs):
        keys = set().union(*(getattr(run, field) for run in runs))
        return {key: statistics.median(getattr(run, field).get(key, 0) for run in runs) / scale
                for key in keys}

    floor, ours = medians(floor_runs), medians(program_runs)
    keys = sorted(floor.keys() | ours.keys(),
                  key=lambda key: -abs(ours.get(key, 0) - floor.get(key, 0)))
    group = "process: thread" if field != "held" else "process"
    lines = [f"{title} ({unit}, medians per group, largest differences first)",
             f"    {group:44s} {'floor':>8s} {'Quillmere':>10s} {'difference':>11s}"]
    for key in keys[:rows]:
        a, b = floor.get(key, 0), ours.get(key, 0)
        lines.append(f"    {key:44s} {a:8.1f} {b:10.1f} {b - a:+11.1f}")
    lines.append(f"    {'whole tree':44s} {sum(floor.values()):8.1f} {sum(ours.values()):10.1f} "
                 f"{sum(ours.values()) - sum(floor.values()):+11.1f}")
    return lines


def report(platform, results, idle, loads, rows):
    lines = [f"### {platform}", ""]
    lines += table(results, idle)
    lines += ["", "Load average (1 min) over the rounds: " + spread(loads, 1, 2), "", "```"]
    lines += breakdown(f"Idle, ten windows, {idle:.0f} s", results[FLOOR10], results[Q10],
                       "idle_threads", rows)
    lines.append("")
    lines += breakdown("Launch to first page", results[FLOOR1], results[Q1], "first_threads",
                       rows)
    lines.append("")
    lines += breakdown("Launch to first page, long files", results[FLOOR1], results[QBIG],
                       "first_threads", rows)
    lines.append("")
    lines += breakdown("Private_Dirty, one page", results[FLOOR1], results[Q1], "held", rows,
                       "MiB", 2**20)
    lines.append("")
    lines += breakdown("Private_Dirty, one page, long files", results[FLOOR1], results[QBIG],
                       "held", rows, "MiB", 2**20)
    lines.append("```")
    return lines


def x_screen(attempts=3):
    """A private X server with its window manager, entered; on a loaded machine openbox now
    and then never comes up, and a fresh server does."""
    for attempt in range(attempts):
        screen = XScreen()
        try:
            screen.__enter__()
        except AssertionError:
            if attempt + 1 == attempts:
                raise
            continue
        return screen


def run_platform(platform, args, build, big, server, url):
    results, loads = {}, []

    def rounds(base_env):
        for number in range(args.rounds):
            loads.append(os.getloadavg()[0])
            run_round(number, build, big, server, url, args.idle, base_env, results)
            loads.append(os.getloadavg()[0])
            print(f"{platform}: round {number + 1} of {args.rounds} done, load average "
                  f"{loads[-1]:.2f}", file=sys.stderr, flush=True)

    if platform == "xcb":
        screen = x_screen()
        try:
            rounds(screen.env({"QT_QPA_PLATFORM": "xcb"}))
        finally:
            screen.__exit__(None, None, None)
    else:
        env = dict(os.environ)
        env["QT_QPA_PLATFORM"] = platform
        rounds(env)
    return report(platform, results, args.idle, loads, args.rows)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?", default="build")
    parser.add_argument("--rounds", type=int, default=9)
    parser.add_argument("--idle", type=float, default=30)
    parser.add_argument("--platforms", default="xcb,offscreen")
    parser.add_argument("--rows", type=int, default=12, help="thread groups shown per breakdown")
    parser.add_argument("--quick", action="store_true",
                        help="3 rounds, 10 s idle, xcb only: for trying a change")
    parser.add_argument("--out", help="also write the report to this file")
    args = parser.parse_args()
    if args.quick:
        args.rounds, args.idle, args.platforms = 3, 10, "xcb"
    build = os.path.abspath(args.build)

    server = Server()
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = f"http://127.0.0.1:{server.server_port}/page"
    big = tempfile.mkdtemp(prefix="qm-bench-files-")
    lines = [f"Start-up bench, {args.rounds} alternating rounds, idle over {args.idle:.0f} s, "
             f"{os.cpu_count()} processors", ""]
    try:
        big_files(big)
        for platform in args.platforms.split(","):
            lines += run_platform(platform, args, build, big, server, url) + [""]
            # Each platform's table is kept as soon as it is made: a long run cut short later
            # still leaves it.
            if args.out:
                with open(args.out, "w", encoding="utf-8") as f:
                    f.write("\n".join(lines) + "\n")
    finally:
        shutil.rmtree(big, ignore_errors=True)
        server.shutdown()
    print("\n".join(lines))


if __name__ == "__main__":
    main()
