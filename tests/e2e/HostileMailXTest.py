"""The real program against mail made to harm it, from a local Maildir account: an archive that
unpacks to 500 MB (the program must end within 2 s of SIGTERM or Exit in the middle of it and
leave nothing half unpacked), a message nested 5,000 parts deep and one with a 10 MB subject
(the program must keep running and answering, in bounded memory)."""

import glob
import io
import os
import signal
import sys
import tempfile
import time
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from xsession import Options, Quillmere, XScreen, program_folder, wait_until  # noqa: E402

MAIL_TITLE = "^Send and Receive EMail with Pictures$"
GRACE = 2.0


def shots_folder():
    return os.environ.get("QUILLMERE_SHOTS") or tempfile.gettempdir()


def write_maildir(root, messages):
    """The mail library reads the KMail layout: the inbox is the Maildir "inbox" under root."""
    inbox = os.path.join(root, "inbox")
    for sub in ("cur", "new", "tmp"):
        os.makedirs(os.path.join(inbox, sub), exist_ok=True)
    for i, message in enumerate(messages):
        with open(os.path.join(inbox, "new", f"17000000{i:02d}.M{i}P1.test"), "wb") as f:
            f.write(message)


def write_account(app_dir, maildir):
    lines = ["2", "", "0", "0", "", maildir, "1", "", "25", "0", "FALSE", "/usr/sbin/sendmail"]
    with open(os.path.join(app_dir, "MailAccount.Ini"), "wb") as f:
        f.write("".join(line + "\r\n" for line in lines).encode())


def head(subject):
    return (b"From: Stranger <stranger@quillmere.test>\r\nTo: me@quillmere.test\r\n"
            b"Subject: " + subject + b"\r\nDate: Fri, 11 Dec 2026 10:00:00 +0000\r\n"
            b"MIME-Version: 1.0\r\n")


def zeros_message():
    """500 members of 1 MB of zeros: half a kilobyte each once packed."""
    packed = io.BytesIO()
    with zipfile.ZipFile(packed, "w", zipfile.ZIP_DEFLATED) as z:
        block = bytes(1024 * 1024)
        for i in range(500):
            z.writestr(f"zeros{i}.bin", block)
    import base64
    data = base64.encodebytes(packed.getvalue()).replace(b"\n", b"\r\n")
    return (head(b"Zeros") + b"Content-Type: multipart/mixed; boundary=Z\r\n\r\n"
            b"--Z\r\nContent-Type: text/plain\r\n\r\nSee the archive\r\n"
            b"--Z\r\nContent-Type: application/zip\r\n"
            b"Content-Disposition: attachment; filename=\"zeros.zip\"\r\n"
            b"Content-Transfer-Encoding: base64\r\n\r\n" + data + b"--Z--\r\n")


def nested_message(depth):
    top = b"".join(b"Content-Type: multipart/mixed; boundary=\"n%d\"\r\n\r\n--n%d\r\n" % (i, i)
                   for i in range(depth))
    bottom = b"".join(b"\r\n--n%d--\r\n" % i for i in reversed(range(depth)))
    return head(b"deep") + top + b"Content-Type: text/plain\r\n\r\nbottom" + bottom


def peak_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) // 1024
    return 0


def busy_ticks(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def settled(pid):
    """True once the program used less than a tenth of a processor over a second: its clock and
    the web engine keep it from none at all."""
    before = busy_ticks(pid)
    time.sleep(1.0)
    return busy_ticks(pid) - before < os.sysconf("SC_CLK_TCK") // 10


def open_mail(screen, program):
    screen.xdotool("windowactivate", "--sync", program.main_window)
    screen.key("ctrl+r")
    return screen.wait_window(MAIL_TITLE)


def unpacking_entries(app_dir):
    folders = glob.glob(os.path.join(app_dir, "Mail", "*", "*", "zeros"))
    return [name for folder in folders for name in os.listdir(folder)]


def end_during_unpacking(screen, maildir, how):
    with program_folder() as app_dir:
        Options(rect=(0, 40, 900, 700)).write(app_dir)
        write_account(app_dir, maildir)
        program = Quillmere(screen, app_dir).start()
        try:
            open_mail(screen, program)
            wait_until(lambda: unpacking_entries(app_dir), 120, "the unpacking to begin")
            peak = peak_mb(program.proc.pid)
            began = time.monotonic()
            if how == "SIGTERM":
                program.proc.send_signal(signal.SIGTERM)
            else:
                screen.xdotool("windowactivate", "--sync", program.main_window)
                screen.key("F12")
            try:
                program.proc.wait(30)
            except Exception:
                raise AssertionError(f"the program did not end after {how}")
            took = time.monotonic() - began
            assert took < GRACE, f"{how} during unpacking took {took:.1f} s"
            left = unpacking_entries(app_dir)
            assert not left, f"{how} left {len(left)} unpacked files behind"
            print(f"{how} during unpacking: ended in {took:.2f} s, peak {peak} MB before")
        finally:
            program.stop()


def stays_answering(screen, maildir):
    with program_folder() as app_dir:
        Options(rect=(0, 40, 900, 700)).write(app_dir)
        write_account(app_dir, maildir)
        with Quillmere(screen, app_dir) as program:
            mail = open_mail(screen, program)
            wait_until(lambda: settled(program.proc.pid), 120, "the messages to be read")
            assert program.proc.poll() is None, "the program ended"
            screen.xdotool("windowactivate", "--sync", mail)
            screen.screenshot(os.path.join(shots_folder(), "mail-hostile.png"))
            # A key still reaches the window: Escape closes it, which writes the log.
            screen.key("Escape")
            wait_until(lambda: os.path.exists(program.file("EMail.Log")), 30,
                       "the mail window to close on Escape")
            peak = peak_mb(program.proc.pid)
            began = time.monotonic()
            program.stop()
            took = time.monotonic() - began
            assert took < GRACE, f"SIGTERM took {took:.1f} s"
            assert peak < 1500, f"the program grew to {peak} MB"
            print(f"nested and long-subject messages: peak {peak} MB, ended in {took:.2f} s")


def check_hostile_mail():
    with XScreen() as screen, tempfile.TemporaryDirectory() as work:
        try:
            zeros = os.path.join(work, "zeros")
            write_maildir(zeros, [zeros_message()])
            for how in ("SIGTERM", "Exit"):
                end_during_unpacking(screen, zeros, how)
            hostile = os.path.join(work, "hostile")
            write_maildir(hostile, [head(b"x" * 10_000_000) + b"\r\nlong subject\r\n",
                                    nested_message(5000)])
            stays_answering(screen, hostile)
        except BaseException:
            screen.screenshot(os.path.join(shots_folder(), "mail-hostile-failed.png"))
            raise


if __name__ == "__main__":
    check_hostile_mail()
    print("hostile mail: passed")
