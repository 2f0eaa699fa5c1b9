"""The mail window with real input against the loopback mail servers: one person adds a contact
in the address book, double-clicks it into the To box, adds a second address and three
pictures, and sends them zipped; the other receives the message, sees the archive unpacked and
listed, and opens a picture in a browser window by double click. Then a person reads a message
from a stranger and writes two of their own ten seconds apart, through a server that drops a
client idle for three seconds: both arrive, in their own name, each archive named after its own
file, and the first archive on disk stays as it was."""

import glob
import os
import pwd
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from xsession import Options, Quillmere, XScreen, program_folder, wait_until, write_crlf  # noqa: E402

MAIL_TITLE = "^Send and Receive EMail with Pictures$"
BOOK_TITLE = "^EMail Address Book$"
DOCS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs")

# The window's fixed layout: the tool bar of ten buttons (60 wide, the last 30) above the panel
# whose controls stand where the window's design puts them.
TOOLBAR_HEIGHT = 46
BUTTONS = ["Receive", "Send", "Mode", "Forward", "Reply", "Add All", "Contacts", "Add", "Go"]


def servers():
    path = os.environ["MAIL_SERVERS_ENV"]
    with open(path) as f:
        return dict(line.strip().split("=", 1) for line in f if "=" in line)


def write_account(app_dir, env, user, smtp_port=None):
    write_crlf(os.path.join(app_dir, "MailAccount.Ini"), [
        "0", "127.0.0.1", env["IMAP_PORT"], "0", f"{user}@quillmere.test", "",
        "0", "127.0.0.1", smtp_port or env["SMTP_PORT"], "0", "FALSE", "/usr/sbin/sendmail"])


def write_png(path, rgb):
    """A 32 x 32 picture of one colour."""
    width = height = 32
    rows = b"".join(b"\0" + bytes(rgb) * width for _ in range(height))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2,
                                                                 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def delivered(env, user):
    box = os.path.join(env["MAIL_DIR"], "mail", f"{user}@quillmere.test")
    return glob.glob(os.path.join(box, "new", "*")) + glob.glob(os.path.join(box, "cur", "*"))


def logins(env, user):
    with open(os.path.join(env["MAIL_DIR"], "dovecot.log"), errors="replace") as f:
        return f.read().count(f"Login: user=<{user}@quillmere.test>")


class MailWindow:
    def __init__(self, screen, program, key):
        self.screen = screen
        screen.xdotool("windowactivate", "--sync", program.main_window)
        screen.key(key)
        self.window = screen.wait_window(MAIL_TITLE)
        self.x, self.y = screen.client_origin(self.window)

    def click(self, x, y, repeat=1):
        self.screen.click_at(self.x + x, self.y + y, repeat=repeat)

    def button(self, caption):
        self.click(4 + BUTTONS.index(caption) * 62 + 30, 3 + 20)

    def field(self, x, y, repeat=1):
        """A place on the panel under the tool bar."""
        self.click(x, TOOLBAR_HEIGHT + y, repeat)

    def shoot(self, path):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        self.screen.xdotool("windowactivate", "--sync", self.window)
        subprocess.run(["import", "-window", str(self.window), path], env=self.screen.env(),
                       check=True, capture_output=True)


def stacking(screen):
    """The top-level windows from bottom to top, as the window manager stacks them."""
    out = subprocess.run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"], env=screen.env(),
                         capture_output=True, text=True, check=True).stdout
    return [int(w, 16) for w in re.findall(r"0x[0-9a-f]+", out)]


def answer_password(screen, program, password, env, user, mail=None):
    """The sign-on asks for the password in a box of its own, over the mail window."""
    before = logins(env, user)

    def password_box():
        return [w for w in screen.find_windows("^Quillmere$") if w != program.main_window]
    box = wait_until(lambda: (password_box() or [None])[0], 60, "the password question")
    if mail is not None:
        # Nothing is clicked first: the question came in front of the stay-on-top window by itself.
        order = stacking(screen)
        assert box in order and mail.window in order, f"{box} or {mail.window} not in {order}"
        assert order.index(box) > order.index(mail.window), "the password box behind the mail window"
    screen.xdotool("windowactivate", "--sync", box)
    screen.type(password)
    screen.key("Return")
    wait_until(lambda: logins(env, user) > before, 60, f"{user} to sign on")


def choose_file(screen, path):
    dialog = screen.wait_window("^Find Files and Add to Attachment List$")
    screen.xdotool("windowactivate", "--sync", dialog)
    screen.type(path)
    screen.key("Return")
    wait_until(lambda: not screen.find_windows("^Find Files and Add to Attachment List$"), 30,
               "the file chooser to close")


def shots_folder():
    return os.environ.get("QUILLMERE_SHOTS") or tempfile.gettempdir()


def send_pictures(screen, env, pictures):
    with program_folder() as app_dir:
        options = Options(rect=(0, 640, 700, 620))
        options.lines[12] = "fred@quillmere.test"
        options.write(app_dir)
        write_account(app_dir, env, "fred")
        with Quillmere(screen, app_dir) as program:
            mail = MailWindow(screen, program, "ctrl+s")
            answer_password(screen, program, "fred-secret", env, "fred")

            # A contact added in the book and double-clicked into the To box.
            mail.button("Contacts")
            book = screen.wait_window(BOOK_TITLE)
            screen.xdotool("windowactivate", "--sync", book)
            screen.type("Ivy")
            screen.key("Tab")
            screen.type("ivy@quillmere.test")
            _, _, width, height = screen.geometry(book)
            step = (width - 26) // 5
            bx, by = screen.client_origin(book)
            screen.click_at(bx + 13 + step // 2, by + height - 20)
            wait_until(lambda: os.path.exists(os.path.join(app_dir, "MailAddr.MLS")), 30,
                       "the contact to be saved")
            screen.click_at(bx + 60, by + 60, repeat=2)
            screen.key("Escape")
            wait_until(lambda: not screen.find_windows(BOOK_TITLE), 30, "the book to close")

            screen.xdotool("windowactivate", "--sync", mail.window)
            mail.field(336 + 200, 6 + 11)
            screen.key("End")
            screen.type(";hugo@quillmere.test")
            mail.field(336 + 100, 58 + 11)
            screen.type("Three pictures")
            mail.field(336 + 100, 84 + 20)
            screen.type("Here they are.")
            for picture in pictures:
                mail.field(250 + 12, 248 + 12)
                choose_file(screen, picture)
            mail.shoot(os.path.join(shots_folder(), "mail-send.png"))

            mail.button("Send")
            for user in ("ivy", "hugo"):
                wait_until(lambda: len(delivered(env, user)) == 1, 60, f"the message to {user}")
            mail.shoot(os.path.join(shots_folder(), "mail-sent.png"))
            screen.key("Escape")
            wait_until(lambda: os.path.exists(program.file("EMail.Log")), 30, "the e-mail log")
            log = program.read_lines("EMail.Log")
            expected = [f"{p} - {to}" for p in pictures
                        for to in ("ivy@quillmere.test", "hugo@quillmere.test")]
            got = [" - ".join(line.split(" - ")[:2]) for line in log]
            assert got == expected, f"EMail.Log holds {log}"
            zip_path = os.path.join(os.path.dirname(pictures[0]), "a.Zip")
            assert os.path.exists(zip_path), "the archive beside the first picture"


def receive_and_open(screen, env):
    with program_folder() as app_dir:
        # The main window beside the mail window, so the opened picture shows.
        Options(rect=(640, 40, 900, 630)).write(app_dir)
        write_account(app_dir, env, "ivy")
        with Quillmere(screen, app_dir) as program:
            mail = MailWindow(screen, program, "ctrl+r")
            answer_password(screen, program, "ivy-secret", env, "ivy")
            unpacked = os.path.join(app_dir, "Mail", "*", "*", "a", "*.png")
            names = wait_until(lambda: sorted(os.path.basename(p) for p in glob.glob(unpacked))
                               == ["a.png", "b.png", "c.png"], 60, "the archive to be unpacked")
            assert names
            mail.shoot(os.path.join(shots_folder(), "mail-receive.png"))
            # The first name on the attachment list, double-clicked.
            mail.field(336 + 40, 226 + 9, repeat=2)

            def session_has_picture():
                try:
                    return any("a.png" in line for line in program.read_lines("Session.Ini"))
                except FileNotFoundError:
                    return False
            wait_until(session_has_picture, 60, "a.png to open in a browser window")
            screen.screenshot(os.path.join(shots_folder(), "mail-picture-opened.png"))


def put_in_mailbox(env, user, name, raw):
    box = os.path.join(env["MAIL_DIR"], "mail", f"{user}@quillmere.test")
    mail = pwd.getpwnam("mail")
    for sub in ("", "cur", "new", "tmp"):
        os.makedirs(os.path.join(box, sub), exist_ok=True)
        os.chown(os.path.join(box, sub), mail.pw_uid, mail.pw_gid)
    path = os.path.join(box, "new", name)
    with open(path, "wb") as f:
        f.write(raw)
    os.chown(path, mail.pw_uid, mail.pw_gid)


def postfix_disconnects(env):
    try:
        with open(os.path.join(env["MAIL_DIR"], "postfix.log"), errors="replace") as f:
            return f.read().count("disconnect from")
    except FileNotFoundError:
        return 0


def newest_delivered(env, user, before):
    added = [p for p in delivered(env, user) if p not in before]
    assert len(added) == 1, f"{user} got {added}"
    with open(added[0], "rb") as f:
        return f.read()


def from_line(raw):
    return next((line for line in raw.split(b"\n") if line.startswith(b"From:")), b"")


def write_message(screen, mail, to, subject, picture, mode_clicks):
    """Send mode afresh (receive mode empties the attachment list), a To address, a subject and
    one picture."""
    for _ in range(mode_clicks):
        mail.button("Mode")
    mail.field(336 + 100, 6 + 11)
    screen.type(to)
    mail.field(336 + 100, 58 + 11)
    screen.type(subject)
    mail.field(250 + 12, 248 + 12)
    choose_file(screen, picture)


def own_name_and_archives(screen, env, folders):
    """Two messages through a server with a three-second idle limit, in the user's own name."""
    put_in_mailbox(env, "pia", "1700000040.M1P1.test",
                   b"From: Big <big@example.org>\r\nTo: pia@quillmere.test\r\n"
                   b"Subject: Offer\r\n\r\nBuy now\r\n")
    first, second = (os.path.join(folder, name) for folder, name in
                     zip(folders, ("first photo.png", "second photo.png")))
    write_png(first, (90, 90, 200))
    write_png(second, (200, 200, 90))
    with program_folder() as app_dir:
        options = Options(rect=(0, 640, 700, 620))
        options.lines[12] = "pia.own@quillmere.test"
        options.write(app_dir)
        write_account(app_dir, env, "pia", env["SMTP_IDLE_PORT"])
        with Quillmere(screen, app_dir) as program:
            mail = MailWindow(screen, program, "ctrl+r")
            answer_password(screen, program, "pia-secret", env, "pia", mail)
            box = os.path.join(env["MAIL_DIR"], "mail", "pia@quillmere.test", "cur")
            wait_until(lambda: glob.glob(os.path.join(box, "*S*")), 60,
                       "the stranger's message to be shown")

            before = delivered(env, "quinn")
            write_message(screen, mail, "quinn@quillmere.test", "First", first, 1)
            mail.button("Send")
            wait_until(lambda: len(delivered(env, "quinn")) == len(before) + 1, 60,
                       "the first message")
            raw = newest_delivered(env, "quinn", before)
            assert b"<pia.own@quillmere.test>" in from_line(raw), raw[:400]
            assert b"big@example.org" not in raw
            assert b"first photo.Zip" in raw, "the first archive named after its file"
            first_zip = os.path.join(folders[0], "first photo.Zip")
            with open(first_zip, "rb") as f:
                first_bytes = f.read()

            # The server drops the idle connection after three seconds; the next Send comes later.
            dropped = postfix_disconnects(env)
            wait_until(lambda: postfix_disconnects(env) > dropped, 30, "the server to drop us")
            before = delivered(env, "quinn")
            write_message(screen, mail, "quinn@quillmere.test", "Second", second, 2)
            mail.button("Send")
            wait_until(lambda: len(delivered(env, "quinn")) == len(before) + 1, 60,
                       "the second message after the pause")
            raw = newest_delivered(env, "quinn", before)
            assert b"<pia.own@quillmere.test>" in from_line(raw), raw[:400]
            assert b"second photo.Zip" in raw, "the second archive named after its own file"
            assert b"first photo.Zip" not in raw
            with open(first_zip, "rb") as f:
                assert f.read() == first_bytes, "the first archive was written over"
            assert os.path.exists(os.path.join(folders[1], "second photo.Zip"))


def check_mail_window():
    env = servers()
    os.environ["QUILLMERE_NO_SECRET_STORE"] = "1"
    for user in ("ivy", "hugo", "pia", "quinn"):
        shutil.rmtree(os.path.join(env["MAIL_DIR"], "mail", f"{user}@quillmere.test"),
                      ignore_errors=True)
    with XScreen() as screen, tempfile.TemporaryDirectory() as photos:
        pictures = []
        for name, colour in (("a.png", (200, 40, 40)), ("b.png", (40, 160, 40)),
                             ("c.png", (40, 40, 200))):
            pictures.append(os.path.join(photos, name))
            write_png(pictures[-1], colour)
        try:
            send_pictures(screen, env, pictures)
            receive_and_open(screen, env)
            with tempfile.TemporaryDirectory() as one, tempfile.TemporaryDirectory() as two:
                own_name_and_archives(screen, env, (one, two))
        except BaseException:
            screen.screenshot(os.path.join(shots_folder(), "mail-failed.png"))
            raise
    if os.environ.get("QUILLMERE_DOCS_SHOTS"):
        for name in ("mail-send.png", "mail-receive.png"):
            shutil.copy(os.path.join(shots_folder(), name), os.path.join(DOCS, name))


if __name__ == "__main__":
    check_mail_window()
    print("mail window: passed")
