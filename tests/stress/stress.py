#!/usr/bin/python3
# Hostile texts against the native tools, from a seeded generator: mixed
# scripts, runs of zero-width characters and combining marks, controls,
# invalid UTF-8, Windows-1251 bytes, texts up to the length one argument may
# have, and many arguments. Each run shows its box either on the Xvfb that
# DISPLAY names (scripts/lib/with-xvfb.sh makes one) or on a pty of its own,
# answers it with a key, and must end with
# status 0, exactly the bytes of its answer, nothing on standard error and,
# on the pty, the terminal's modes as they were.
#   stress.py ASKYN TELLOK [SEED]
# STRESS_RUNS=N sets the number of runs (default 40).
import fcntl
import os
import random
import select
import subprocess
import sys
import termios
import time

askyn, tellok = sys.argv[1], sys.argv[2]
seed = int(sys.argv[3]) if len(sys.argv) > 3 else 1
runs = int(os.environ.get("STRESS_RUNS", "40"))
rng = random.Random(seed)
ARG_MAX_ONE = 131071  # the kernel's limit on one argument, without its NUL

PIECES = [
    "Proceed?", "Удалить файл?", "日本語の文章", "שלום עולם", "مرحبا بالعالم", "नमस्ते", "😀👍🏽",
    "\u200b" * 50, "\u200d" * 30, "e" + "\u0301" * 40, "\u0300" * 20, "\ufeff", "\u202e", "\u2066x\u2069",
    "\t", "\r\n", "\n", "\r", "\x01\x1b[2J\x07", "\x7f", "\u0085\u009b", "  ", "a" * 200, "W",
    "\U0010fffd", "\ufffd", "\u00a0",
]
RAW = [b"\xd3\xe4\xe0\xeb\xe8\xf2\xfc", b"\xff\xfe", b"\xc0\xaf", b"\xed\xa0\x80", b"\xf4\x90\x80\x80",
       b"\x85\x9b\x9d", b"\xe0", b"\x98"]


def hostile_text():
    kind = rng.random()
    if kind < 0.08:
        # As long as one argument may be, of one character repeated.
        unit = rng.choice(["w", "\u200b", "\u0301", "Ж", " ", "\n", "日"]).encode()
        return (unit * (ARG_MAX_ONE // len(unit)))[:ARG_MAX_ONE - ARG_MAX_ONE % len(unit)]
    out = b""
    for _ in range(rng.randint(0, 30)):
        if rng.random() < 0.25:
            out += rng.choice(RAW)
        else:
            out += rng.choice(PIECES).encode()
    return out


def arguments(text):
    # Many arguments at times: the tools join them with single blanks.
    words = text.split(b" ")
    if len(words) > 1 and rng.random() < 0.5:
        return words
    return [text] if text else []


def answer_for(tool):
    if tool == askyn:
        return rng.choice([("y", b"1\n"), ("n", b""), ("Return", b"1\n"), ("Tab Return", b""),
                           ("Escape n", b"")])
    return rng.choice([("Return", b""), ("Escape", b""), ("y Return", b"")])


def fail(run, message, detail=b""):
    sys.stderr.write(f"FAIL run {run} (seed {seed}): {message}\n")
    if detail:
        sys.stderr.write(f"--- text: {detail[:300]!r}{'...' if len(detail) > 300 else ''}\n")
    sys.exit(1)


def xdotool(display, *args):
    return subprocess.run(["timeout", "10", "xdotool", *args], env=dict(os.environ, DISPLAY=display),
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout.decode().split()


def run_on_x11(run, display, tool, argv, keys, expected, text):
    env = dict(os.environ, DISPLAY=display)
    proc = subprocess.Popen([tool, *argv], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, env=env, start_new_session=True)
    name = os.path.basename(tool)
    windows = xdotool(display, "search", "--sync", "--onlyvisible", "--pid", str(proc.pid), "--classname", name)
    if not windows:
        proc.kill()
        out, err = proc.communicate()
        fail(run, f"no box on X11; status {proc.returncode}, stderr {err[:200]!r}", text)
    for _ in range(200):
        if xdotool(display, "getwindowfocus") == windows[:1]:
            break
        time.sleep(0.025)
    for key in keys.split():
        xdotool(display, "key", key)
        time.sleep(0.05)
    finish(run, proc, expected, text)


def run_on_pty(run, tool, argv, keys, expected, text):
    master, slave = os.openpty()
    termios.tcsetwinsize(slave, (24, 80))
    before = termios.tcgetattr(slave)

    def own_terminal():
        os.setsid()
        fcntl.ioctl(slave, termios.TIOCSCTTY, 0)

    env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
    env["LC_ALL"] = rng.choice(["C.UTF-8", "C"])
    proc = subprocess.Popen([tool, *argv], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, preexec_fn=own_terminal, pass_fds=(slave,), env=env)
    screen = b""
    end = time.monotonic() + 20
    while b"[Yes]" not in screen and b"[OK]" not in screen:
        if time.monotonic() > end or proc.poll() is not None:
            proc.kill()
            out, err = proc.communicate()
            fail(run, f"no box on the terminal; status {proc.returncode}", text)
        ready, _, _ = select.select([master], [], [], 0.1)
        if ready:
            screen += os.read(master, 1 << 16)
    codes = {"y": b"y", "n": b"n", "Return": b"\r", "Tab": b"\t", "Escape": b"\x1b"}
    for key in keys.split():
        os.write(master, codes[key])
        time.sleep(0.1)  # an ESC alone is only Escape after a pause
    # Keep reading, so that a long text never blocks the tool.
    while proc.poll() is None and time.monotonic() < end:
        ready, _, _ = select.select([master], [], [], 0.05)
        if ready:
            try:
                os.read(master, 1 << 16)
            except OSError:
                break
    after = termios.tcgetattr(slave)
    finish(run, proc, expected, text)
    os.close(master)
    os.close(slave)
    if after != before:
        fail(run, "the terminal's modes were not put back", text)


def finish(run, proc, expected, text):
    try:
        out, err = proc.communicate(timeout=10)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.communicate()
        fail(run, "the tool did not end after its answer", text)
    if proc.returncode != 0:
        fail(run, f"exit status {proc.returncode}", text)
    if err:
        fail(run, f"standard error {err[:200]!r}", text)
    if out != expected:
        fail(run, f"wrote {out!r}, not {expected!r}", text)


display = os.environ.get("DISPLAY", "")
if not display:
    sys.exit("FAIL: no DISPLAY: run under scripts/lib/with-xvfb.sh")
for run in range(runs):
    text = hostile_text()
    argv = arguments(text)
    tool = rng.choice([askyn, askyn, tellok])
    keys, expected = answer_for(tool)
    if rng.random() < 0.6:
        run_on_x11(run, display, tool, argv, keys, expected, text)
    else:
        run_on_pty(run, tool, argv, keys, expected, text)
print(f"ok: {runs} runs, seed {seed}")
