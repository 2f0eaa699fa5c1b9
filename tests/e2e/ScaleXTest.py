"""The main window and the largest dialogs at QT_SCALE_FACTOR 1, 1.5 and 2 on a 1366 x 768
screen: each must lie wholly on the screen, and a screenshot of each is kept for a person to
compare for clipped controls. Opened with keys, as in the other checks."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from xsession import Options, Quillmere, XScreen, program_folder, wait_until  # noqa: E402

WIDTH, HEIGHT = 1366, 768
DIALOGS = [
    ("settings", "Set Quillmere Program Colors and Options", ["alt+u", "Down", "Return"]),
    ("lists", "Create and Maintain Web Page Lists", ["alt+l", "Return"]),
    ("buttons", "Assign Web Pages to Buttons", ["alt+l"] + ["Down"] * 4 + ["Return"]),
    ("mail", "Send and Receive EMail with Pictures", ["alt+m", "Down", "Return"]),
]


def factors():
    wanted = os.environ.get("QUILLMERE_SCALES")
    return wanted.split(",") if wanted else ["1", "1.5", "2"]


def shots_folder():
    folder = os.environ.get("QUILLMERE_SHOTS")
    if folder:
        os.makedirs(folder, exist_ok=True)
    return folder


def off_screen(screen, window):
    x, y, width, height = screen.geometry(window)
    if x < 0 or y < 0 or x + width > WIDTH or y + height > HEIGHT:
        return f"{width} x {height} at {x}, {y}"
    return None


def check_scale(factor, problems):
    os.environ["QT_SCALE_FACTOR"] = factor
    with XScreen(WIDTH, HEIGHT) as screen, program_folder() as app_dir:
        # A remembered rectangle larger than the screen: the window is fitted onto it.
        Options(rect=(0, 0, 900, 1400)).write(app_dir)
        with Quillmere(screen, app_dir) as program:
            folder = shots_folder()
            screen.xdotool("windowactivate", "--sync", program.main_window)
            if folder:
                screen.screenshot(os.path.join(folder, f"scale-{factor}-main.png"))
            for name, caption, keys in DIALOGS:
                screen.xdotool("windowactivate", "--sync", program.main_window)
                for key in keys:
                    screen.key(key)
                window = screen.wait_window(f"^{caption}$")
                if name == "mail":
                    # Without an account the mail window asks for one at once.
                    account = screen.wait_window("^EMail Account$")
                    if folder:
                        screen.screenshot(os.path.join(folder, f"scale-{factor}-account.png"))
                    screen.key("Escape")
                    wait_until(lambda: not screen.find_windows("^EMail Account$"), 30,
                               "the account dialog to close")
                    del account
                if folder:
                    screen.screenshot(os.path.join(folder, f"scale-{factor}-{name}.png"))
                where = off_screen(screen, window)
                if where:
                    problems.append(f"scale {factor}: {name} does not fit: {where}")
                screen.xdotool("windowactivate", "--sync", window)
                screen.key("Escape")
                wait_until(lambda: not screen.find_windows(f"^{caption}$"), 30,
                           f"{caption} to close")
            where = off_screen(screen, program.main_window)
            if where:
                problems.append(f"scale {factor}: main window does not fit: {where}")
    return problems


if __name__ == "__main__":
    found = []
    for scale in factors():
        check_scale(scale, found)
    for problem in found:
        print(problem)
    if found:
        raise AssertionError("windows that do not fit a 1366 x 768 screen (listed above)")
    print("scales: passed")
