"""The status bar's clock on a real X screen: its window lies over the panel at the frame's
bottom right, shows text, and turns its seconds, also after the frame was covered and
uncovered and after it was resized. The small process that shows the seconds can end without
the clock stopping, and never outlives the program."""

import os
import signal
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from xsession import Options, Quillmere, XScreen, program_folder, wait_until  # noqa: E402

CLOCK = "^Quillmere clock$"


def shoot(screen, name):
    folder = os.environ.get("QUILLMERE_SHOTS")
    if folder:
        os.makedirs(folder, exist_ok=True)
        screen.screenshot(os.path.join(folder, name))


def clock_window(screen):
    windows = screen.find_windows(CLOCK)
    return windows[0] if windows else None


def box_of(screen, window):
    """A window's place on the screen; xdotool adds its frame's offset twice, xwininfo not."""
    x, y = screen.client_origin(window)
    _, _, width, height = screen.geometry(window)
    return x, y, width, height


def clock_box(screen):
    return box_of(screen, clock_window(screen))


def picture(screen, box):
    """The screen's pixels in box (x, y, width, height), as raw RGB bytes."""
    x, y, width, height = box
    return subprocess.run(["import", "-window", "root", "-crop", f"{width}x{height}+{x}+{y}",
                           "rgb:-"], env=screen.env(), check=True, capture_output=True).stdout


def colours(pixels):
    return len({pixels[i:i + 3] for i in range(0, len(pixels), 3)})


def check_turns(screen, box, what):
    """The clock's text is there (more than a flat panel) and changes within a few seconds."""
    first = picture(screen, box)
    assert colours(first) > 2, f"{what}: the clock's window shows no text"
    wait_until(lambda: picture(screen, box) != first, 10, f"{what}: the clock to turn")


def clock_processes(program):
    """The clock's process started by the program, by process id."""
    out = subprocess.run(["pgrep", "-P", str(program.proc.pid), "-x", "quillmere-clock"],
                         capture_output=True, text=True).stdout
    return [int(pid) for pid in out.split()]


def alive(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().split()[2] != "Z"
    except FileNotFoundError:
        return False


def check_clock():
    with XScreen() as screen, program_folder() as app_dir:
        Options(rect=(0, 0, 700, 900)).write(app_dir)
        with Quillmere(screen, app_dir) as program:
            screen.xdotool("windowactivate", "--sync", program.main_window)
            wait_until(lambda: clock_window(screen), 30, "the clock's window")
            box = clock_box(screen)
            frame = box_of(screen, program.main_window)
            # Over the status bar: the frame's bottom right, within the frame.
            assert frame[0] <= box[0] and box[0] + box[2] <= frame[0] + frame[2], (box, frame)
            assert frame[1] + frame[3] - 40 <= box[1] <= frame[1] + frame[3], (box, frame)
            check_turns(screen, box, "at start")
            shoot(screen, "clock.png")

            # Covered by a dialog and uncovered again.
            screen.key("ctrl+a")
            book = screen.wait_window("^EMail Address Book$")
            screen.xdotool("windowmove", "--sync", book, box[0] - 100, box[1] - 100)
            screen.key("Escape")
            wait_until(lambda: not screen.find_windows("^EMail Address Book$"), 30,
                       "the address book to close")
            check_turns(screen, box, "after being covered")

            # A narrower, shorter frame moves the status bar and the clock with it.
            screen.xdotool("windowsize", "--sync", program.main_window, 760, 520)
            wait_until(lambda: clock_box(screen) != box, 30,
                       "the clock's window to follow the status bar")
            box = clock_box(screen)
            frame = box_of(screen, program.main_window)
            assert box[0] + box[2] <= frame[0] + frame[2], (box, frame)
            assert frame[1] + frame[3] - 40 <= box[1] <= frame[1] + frame[3], (box, frame)
            check_turns(screen, box, "after a resize")
            shoot(screen, "clock-resized.png")

            # Without its process the program ticks the clock itself.
            helpers = clock_processes(program)
            assert len(helpers) == 1, f"clock processes: {helpers}"
            os.kill(helpers[0], signal.SIGKILL)
            wait_until(lambda: not clock_processes(program), 30, "the clock's process to end")
            check_turns(screen, clock_box(screen), "after its process ended")

        # A program that is killed takes its clock's process with it.
        with Quillmere(screen, app_dir) as program:
            wait_until(lambda: clock_processes(program), 30, "the clock's process")
            helper = clock_processes(program)[0]
            program.proc.kill()
            program.proc.wait()
            wait_until(lambda: not alive(helper), 30, "the clock's process to end with the program")


if __name__ == "__main__":
    check_clock()
    print("clock: passed")
