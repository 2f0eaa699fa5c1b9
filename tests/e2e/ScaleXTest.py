"""The main window and the largest dialogs at QT_SCALE_FACTOR 1, 1.5 and 2, and with bold, larger
type, on a 1366 x 768 screen, opened with keys as in the other checks. Each window, its frame
included, must lie wholly on the screen; no tool bar may hide controls behind its overflow arrow;
no button, label or field may be cut: smaller than it needs, or reaching past its window or the
panel it sits in (controls in a scroll area may lie out of sight, the scroll bar reaches them).
The program writes its windows' controls with their sizes when QUILLMERE_LAYOUT_REPORT names a
folder. A screenshot of each window at each setting is kept in QUILLMERE_SHOTS."""

import json
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from xsession import Options, Quillmere, XScreen, program_folder, wait_until  # noqa: E402

WIDTH, HEIGHT = 1366, 768
MAIN = "^(.* - )?Quillmere$"
DIALOGS = [
    ("settings", "Set Quillmere Program Colors and Options", ["alt+u", "Down", "Return"]),
    ("lists", "Create and Maintain Web Page Lists", ["alt+l", "Return"]),
    ("buttons", "Assign Web Pages to Buttons", ["alt+l"] + ["Down"] * 4 + ["Return"]),
    ("mail", "Send and Receive EMail with Pictures", ["alt+m", "Down", "Return"]),
    ("addressbook", "EMail Address Book", ["alt+m", "Down", "Down", "Return"]),
    ("about", "About Quillmere", ["alt+h", "Down", "Down", "Return"]),
]
# name, QT_SCALE_FACTOR, the program's own bold type, QT_FONT_DPI
SETTINGS = [
    ("1", "1", False, None),
    ("1.5", "1.5", False, None),
    ("2", "2", False, None),
    ("bold-large", "1", True, "120"),
]
# Labels the program draws cut on purpose, with the whole text in their tool tip: the status
# texts that take what their row leaves.
ELIDED = {"StatusText"}


def settings():
    wanted = os.environ.get("QUILLMERE_SCALES")
    return [s for s in SETTINGS if s[0] in wanted.split(",")] if wanted else SETTINGS


def shots_folder():
    folder = os.environ.get("QUILLMERE_SHOTS")
    if folder:
        os.makedirs(folder, exist_ok=True)
    return folder


def client_rect(screen, window):
    out = subprocess.run(["xwininfo", "-id", str(window)], env=screen.env(),
                         capture_output=True, text=True, check=True).stdout

    def value(label):
        return int(re.search(label + r":\s+(-?\d+)", out).group(1))

    return (value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"),
            value("Height"))


def frame_extents(screen, window):
    """left, right, top, bottom of the window manager's frame, once it has framed the window."""
    out = subprocess.run(["xprop", "-id", str(window), "_NET_FRAME_EXTENTS"], env=screen.env(),
                         capture_output=True, text=True).stdout
    numbers = re.findall(r"-?\d+", out.split("=", 1)[1]) if "=" in out else []
    return tuple(int(n) for n in numbers) if len(numbers) == 4 else None


def off_screen(screen, window):
    x, y, width, height = client_rect(screen, window)
    extents = wait_until(lambda: frame_extents(screen, window), 30, "the window's frame")
    left, right, top, bottom = extents
    outer = (x - left, y - top, x + width + right, y + height + bottom)
    if outer[0] < 0 or outer[1] < 0 or outer[2] > WIDTH or outer[3] > HEIGHT:
        return f"its frame spans {outer[0]},{outer[1]} to {outer[2]},{outer[3]}"
    return None


def report_for(folder, title, size):
    """The program's report on the window of that title, once it has the window's size."""
    name = re.sub(r"[^0-9A-Za-z]", "_", title) + ".json"
    path = os.path.join(folder, name)

    seen = []

    def ready():
        try:
            with open(path, encoding="utf-8") as f:
                report = json.load(f)
        except (OSError, ValueError):
            return None
        seen[:] = [report["device"]]
        # A fractional scale rounds the window's size one way in the program and the other
        # on the screen.
        close = all(abs(a - b) <= 1 for a, b in zip(report["device"], size))
        return report if close else None

    try:
        return wait_until(ready, 30, f"the layout report on {title} at {size[0]} x {size[1]}")
    except AssertionError:
        print(f"{title}: reported {seen or 'nothing'}; in {os.listdir(folder)}")
        raise


def cut_controls(report):
    """What the report shows cut: a control smaller than its least size, or out of its panel."""
    found = []
    if report["overflow"]:
        found.append("a tool bar hides controls behind its overflow arrow")
    for c in report["controls"]:
        what = f"{c['class']} {c['name'] or '?'} {c['text']!r}"
        x, y, width, height = c["rect"]
        needs_w, needs_h = c["needs"]
        if c["name"] not in ELIDED and (width < needs_w or height < needs_h):
            found.append(f"{what} is {width} x {height}, its text needs {needs_w} x {needs_h}")
        if c["scrolled"]:
            continue
        shown = c["shown"]
        if shown[2] < width or shown[3] < height:
            found.append(f"{what} shows {shown[2]} x {shown[3]} of {width} x {height}")
        window_w, window_h = report["size"]
        if x < 0 or y < 0 or x + width > window_w or y + height > window_h:
            found.append(f"{what} at {x},{y} reaches past the window")
    return found


def check_window(screen, window, title, folder, problems, label):
    # The program fits a window again once the window manager has framed it: wait for that.
    last = {}

    def fits():
        last["where"] = off_screen(screen, window)
        return last["where"] is None

    try:
        wait_until(fits, 10, f"{title} to fit the screen")
    except AssertionError:
        problems.append(f"{label}: {title} does not fit the screen: {last['where']}")
    size = tuple(client_rect(screen, window)[2:])
    for cut in cut_controls(report_for(folder, title, size)):
        problems.append(f"{label}: {title}: {cut}")


def options_with(bold):
    # A remembered rectangle larger than the screen: the window is fitted onto it.
    options = Options(rect=(0, 0, 900, 1400))
    if bold:
        options.lines[23] = "TRUE"
    return options


def check_setting(setting, problems):
    label, factor, bold, font_dpi = setting
    os.environ["QT_SCALE_FACTOR"] = factor
    if font_dpi:
        os.environ["QT_FONT_DPI"] = font_dpi
    else:
        os.environ.pop("QT_FONT_DPI", None)
    with XScreen(WIDTH, HEIGHT) as screen, program_folder() as app_dir, \
            tempfile.TemporaryDirectory() as reports:
        os.environ["QUILLMERE_LAYOUT_REPORT"] = reports
        options_with(bold).write(app_dir)
        with Quillmere(screen, app_dir) as program:
            shots = shots_folder()

            def shot(name):
                if shots:
                    screen.screenshot(os.path.join(shots, f"scale-{label}-{name}.png"))

            main = program.main_window
            screen.xdotool("windowactivate", "--sync", main)
            shot("main")
            check_window(screen, main, screen.window_name(main), reports, problems, label)
            for name, caption, keys in DIALOGS:
                screen.xdotool("windowactivate", "--sync", main)
                for key in keys:
                    screen.key(key)
                window = screen.wait_window(f"^{caption}$")
                if name == "mail":
                    # Without an account the mail window asks for one at once.
                    account = screen.wait_window("^EMail Account$")
                    shot("account")
                    check_window(screen, account, "EMail Account", reports, problems, label)
                    screen.key("Escape")
                    wait_until(lambda: not screen.find_windows("^EMail Account$"), 30,
                               "the account dialog to close")
                shot(name)
                check_window(screen, window, caption, reports, problems, label)
                screen.xdotool("windowactivate", "--sync", window)
                screen.key("Escape")
                wait_until(lambda: not screen.find_windows(f"^{caption}$"), 30,
                           f"{caption} to close")
    os.environ.pop("QUILLMERE_LAYOUT_REPORT", None)


if __name__ == "__main__":
    found = []
    for each in settings():
        check_setting(each, found)
    for problem in found:
        print(problem)
    if found:
        raise AssertionError("windows that do not fit or cut their controls (listed above)")
    print("scales: passed")
