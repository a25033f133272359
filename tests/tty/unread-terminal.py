#!/usr/bin/python3
# A terminal that takes no output: the tool's controlling terminal is a pty
# whose other end nobody reads, and the text is longer than the pty holds, so
# the tool's writes block. One SIGTERM must still end it at once, with status
# 0 and nothing written, and its clean-up must not hang either. Where the
# signal lands differs from run to run, so it is tried a few times.
# Usage: unread-terminal.py TOOL
import fcntl
import os
import signal
import subprocess
import sys
import termios
import time

tool = sys.argv[1]
env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
text = "Nobody reads this terminal. " * 4000  # 112 000 bytes

for delay in (0.3, 0.6, 1.0, 0.4, 0.8):
    master, slave = os.openpty()
    # This end neither echoes what comes (it would come back to the tool as
    # keys) nor waits for lines: a terminal emulator that has stopped reading.
    modes = termios.tcgetattr(master)
    modes[3] &= ~(termios.ECHO | termios.ICANON)
    termios.tcsetattr(master, termios.TCSANOW, modes)

    def own_terminal():
        os.setsid()
        fcntl.ioctl(slave, termios.TIOCSCTTY, 0)

    proc = subprocess.Popen([tool, text], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, preexec_fn=own_terminal, pass_fds=(slave,), env=env)
    os.close(slave)
    time.sleep(delay)
    if proc.poll() is not None:
        sys.exit(f"FAIL: the tool ended before the signal, status {proc.returncode}")
    proc.send_signal(signal.SIGTERM)
    try:
        out, err = proc.communicate(timeout=5)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.communicate()
        sys.exit(f"FAIL: one SIGTERM {delay} s in did not end the tool within 5 s")
    os.close(master)
    if proc.returncode != 0:
        sys.exit(f"FAIL: exit status {proc.returncode}")
    if out or err:
        sys.exit(f"FAIL: wrote {out!r} to standard output and {err!r} to standard error")
print("ok")
