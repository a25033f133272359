#!/usr/bin/python3
# Runs on the Xvfb that DISPLAY names (scripts/lib/with-xvfb.sh makes one).
# Ending signals that come while a box is still being made: from the moment
# the tool catches them (the first line of main; before that, only the
# kernel's default can act) to well after the box is up, on a private Xvfb
# and on a pty of its own. Wherever the signal lands, the tool ends with status 0, no
# output and nothing on standard error, and the terminal has its modes back.
#   early-signals.py ASKYN
import fcntl
import os
import select
import signal
import subprocess
import sys
import termios
import time

askyn = sys.argv[1]
DELAYS = [0, 0.0005, 0.001, 0.002, 0.004, 0.008, 0.016, 0.032, 0.064, 0.25]
SIGNALS = [signal.SIGTERM, signal.SIGHUP, signal.SIGINT, signal.SIGUSR1]
# A text long enough that making the box takes a while.
TEXT = "Удалить все старые копии? " * 2000


def fail(message):
    sys.exit(f"FAIL: {message}")


def caught(proc, sig):
    # The tool's own catcher is in place once the kernel lists the signal as
    # caught.
    end = time.monotonic() + 5
    while time.monotonic() < end and proc.poll() is None:
        try:
            with open(f"/proc/{proc.pid}/status") as status:
                for line in status:
                    if line.startswith("SigCgt:") and int(line.split()[1], 16) >> (sig - 1) & 1:
                        return
        except OSError:
            pass
        time.sleep(0.0002)
    proc.kill()
    proc.communicate()
    fail(f"the tool never caught {sig.name}")


def check(proc, where):
    try:
        out, err = proc.communicate(timeout=10)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.communicate()
        fail(f"{where}: the signal did not end the tool")
    if proc.returncode != 0 or out or err:
        fail(f"{where}: status {proc.returncode}, wrote {out[:40]!r}, standard error {err[:80]!r}")


def on_x11(display, delay, sig):
    proc = subprocess.Popen([askyn, TEXT], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            env=dict(os.environ, DISPLAY=display), start_new_session=True)
    caught(proc, sig)
    time.sleep(delay)
    proc.send_signal(sig)
    check(proc, f"X11, {sig.name} {delay * 1000:g} ms after it was caught")


def on_pty(delay, sig):
    master, slave = os.openpty()
    before = termios.tcgetattr(slave)

    def own_terminal():
        os.setsid()
        fcntl.ioctl(slave, termios.TIOCSCTTY, 0)

    env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
    proc = subprocess.Popen([askyn, TEXT], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            preexec_fn=own_terminal, pass_fds=(slave,), env=env)
    caught(proc, sig)
    time.sleep(delay)
    proc.send_signal(sig)
    # Read what it writes, so that only the signal can end it.
    end = time.monotonic() + 10
    while proc.poll() is None and time.monotonic() < end:
        ready, _, _ = select.select([master], [], [], 0.02)
        if ready:
            try:
                os.read(master, 1 << 16)
            except OSError:
                break
    check(proc, f"terminal, {sig.name} {delay * 1000:g} ms after it was caught")
    if termios.tcgetattr(slave) != before:
        fail(f"terminal, {sig.name} {delay * 1000:g} ms after it was caught: modes not put back")
    os.close(master)
    os.close(slave)


display = os.environ.get("DISPLAY", "")
if not display:
    fail("no DISPLAY: run under scripts/lib/with-xvfb.sh")
for i, delay in enumerate(DELAYS):
    sig = SIGNALS[i % len(SIGNALS)]
    on_x11(display, delay, sig)
    on_pty(delay, sig)
print("ok")
