#!/usr/bin/python3
# The terminal box under a shell's job control, which tmux panes lack: this
# script is the shell. It runs the tool as a foreground job on a pty of its
# own, types at it from the other end, and when the job stops checks that the
# terminal has its modes back, then puts the job in the foreground again and
# continues it, as `fg` does. The question must come back and still answer.
#   job-control.py TOOL CASE
# CASE:
#   suspend-key   Tab, then ^Z; after fg the prompt shows No marked again; Tab
#                 and Return answer Yes ("1")
#   sigtstp       the same with SIGTSTP sent by another process
#   term-stopped  SIGTSTP, then SIGTERM while stopped, then fg: no answer
# Every wait is bounded; the tool is killed on the way out.
import atexit
import os
import select
import shutil
import signal
import sys
import tempfile
import termios
import time

tool, case = sys.argv[1], sys.argv[2]
DEADLINE = 10.0


def fail(message):
    sys.stderr.write(f"FAIL [{case}]: {message}\n")
    sys.exit(1)


master, slave = os.openpty()
termios.tcsetwinsize(slave, (20, 60))
out_read, out_write = os.pipe()
job_dir = tempfile.mkdtemp(prefix="job-control.")

# The shell: a session of its own with the pty as its terminal.
shell = os.fork()
if shell == 0:
    os.close(master)
    os.close(out_read)
    os.setsid()
    import fcntl
    fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
    cooked = termios.tcgetattr(slave)
    signal.signal(signal.SIGTTOU, signal.SIG_IGN)  # a shell takes the terminal back
    job = os.fork()
    if job == 0:
        os.setpgid(0, 0)
        os.tcsetpgrp(slave, os.getpid())
        for sig in (signal.SIGTTOU, signal.SIGTSTP, signal.SIGINT, signal.SIGQUIT):
            signal.signal(sig, signal.SIG_DFL)
        os.dup2(out_write, 1)
        os.close(out_write)
        env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
        env["LC_ALL"] = "C.UTF-8"
        os.execve(tool, [tool, "Go on?"], env)
    try:
        os.setpgid(job, job)  # whichever of the two gets there first
    except OSError:
        pass
    os.close(out_write)
    stops = 0
    while True:
        _, status = os.waitpid(job, os.WUNTRACED)
        if os.WIFSTOPPED(status):
            stops += 1
            os.tcsetpgrp(slave, os.getpgrp())
            if termios.tcgetattr(slave) != cooked:
                os.kill(job, signal.SIGKILL)
                sys.stderr.write(f"FAIL [{case}]: stopped with the terminal's modes not put back\n")
                os._exit(1)
            # Tell the typist the job is stopped, and wait to be told to go on.
            with open(job_dir + "/stopped", "w"):
                pass
            for _ in range(200):
                if os.path.exists(job_dir + "/go-on"):
                    break
                time.sleep(0.025)
            os.tcsetpgrp(slave, job)
            os.kill(job, signal.SIGCONT)
            continue
        code = os.WEXITSTATUS(status) if os.WIFEXITED(status) else 128 + os.WTERMSIG(status)
        if stops == 0:
            sys.stderr.write(f"FAIL [{case}]: the job never stopped\n")
            os._exit(1)
        if code != 0:
            sys.stderr.write(f"FAIL [{case}]: exit status {code}\n")
            os._exit(1)
        os.tcsetpgrp(slave, os.getpgrp())
        if termios.tcgetattr(slave) != cooked:
            sys.stderr.write(f"FAIL [{case}]: the terminal was left with other modes\n")
            os._exit(1)
        os._exit(0)

# The typist, outside that session.
os.close(slave)
os.close(out_write)
atexit.register(shutil.rmtree, job_dir, True)
screen = b""


def read_for(seconds):
    global screen
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        ready, _, _ = select.select([master], [], [], max(0.0, end - time.monotonic()))
        if ready:
            try:
                screen += os.read(master, 65536)
            except OSError:
                return


def expect(text, since=0):
    end = time.monotonic() + DEADLINE
    while text.encode() not in screen[since:]:
        if time.monotonic() > end:
            os.kill(shell, signal.SIGKILL)
            fail(f"never showed {text!r}; the terminal showed {screen[-300:]!r}")
        read_for(0.05)


def wait_file(name):
    end = time.monotonic() + DEADLINE
    while not os.path.exists(os.path.join(job_dir, name)):
        if time.monotonic() > end:
            os.kill(shell, signal.SIGKILL)
            fail(f"never {name}")
        read_for(0.05)


def job_pid():
    # The tool is the shell's only child.
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as stat:
                    fields = stat.read().rsplit(")", 1)[1].split()
                if int(fields[1]) == shell:
                    return int(entry)
            except (OSError, IndexError, ValueError):
                pass
    fail("no job")


expect("[Yes]")
os.write(master, b"\t")
expect("[No]")
mark = len(screen)
if case == "suspend-key":
    os.write(master, b"\x1a")
else:
    os.kill(job_pid(), signal.SIGTSTP)
wait_file("stopped")
if case == "term-stopped":
    os.kill(job_pid(), signal.SIGTERM)
open(os.path.join(job_dir, "go-on"), "w").close()
if case != "term-stopped":
    expect(" Yes  [No]", mark)
    os.write(master, b"\t")
    expect("[Yes]", mark)
    os.write(master, b"\r")

end = time.monotonic() + DEADLINE
while True:
    done, status = os.waitpid(shell, os.WNOHANG)
    if done:
        break
    if time.monotonic() > end:
        os.kill(shell, signal.SIGKILL)
        fail("the job did not end")
    read_for(0.05)
answer = b""
while True:
    chunk = os.read(out_read, 64)
    if not chunk:
        break
    answer += chunk
if not os.WIFEXITED(status) or os.WEXITSTATUS(status) != 0:
    sys.exit(1)
expected = b"" if case == "term-stopped" else b"1\n"
if answer != expected:
    fail(f"wrote {answer!r}, not {expected!r}")
print("ok")
