#!/usr/bin/python3
# A display that is no X server, for the cases of a peer that breaks the
# protocol. It listens on the first free TCP port from 6100 (display :100 on
# 127.0.0.1 and on), and only then writes the display number and a line end
# to descriptor 3 and closes it: a pipe there tells the case when it is
# ready, and ends without a number if it fails first. It takes one
# connection and then:
#   silent      says nothing;
#   garbage     answers with a setup reply that never ends;
#   questions   lets the connection be made (Xlib's own requests are answered)
#               and answers no request after that.
# In that mode it prints "unanswered OPCODE" for the first request it leaves
# unanswered. With DROP (seconds), it closes the connection that long after
# that and prints "dropped"; otherwise it ends after 30 s.
#   fake-display.py MODE [DROP] 3>PIPE
import os, socket, struct, sys, time

mode = sys.argv[1]
drop = float(sys.argv[2]) if len(sys.argv) > 2 else None


def setup_reply():
    # One 1024x768 screen of depth 24, one TrueColor visual.
    vendor = b"fake"
    formats = struct.pack("<BBB5x", 24, 32, 32)
    visual = struct.pack("<IBBHIII4x", 0x21, 4, 8, 256, 0xFF0000, 0xFF00, 0xFF)
    depth = struct.pack("<BxH4x", 24, 1) + visual
    screen = struct.pack("<IIIIIHHHHHHIBBBB", 0x100, 0x20, 0xFFFFFF, 0, 0, 1024, 768, 270, 203, 1, 1, 0x21, 0, 0,
                         24, 1) + depth
    body = struct.pack("<IIIIHHBBBBBBBB4x", 1, 0x200000, 0x1FFFFF, 0, len(vendor), 65535, 1, 1, 0, 0, 32, 32, 8,
                       255) + vendor + formats + screen
    return struct.pack("<BxHHH", 1, 11, 0, len(body) // 4) + body


def read_exactly(c, n):
    data = b""
    while len(data) < n:
        more = c.recv(n - len(data))
        if not more:
            sys.exit(0)
        data += more
    return data


def answer_the_connection(c):
    # The setup request: byte order, protocol, then the authorisation.
    head = read_exactly(c, 12)
    name, data = struct.unpack("<HH", head[6:10])
    read_exactly(c, (name + 3) // 4 * 4 + (data + 3) // 4 * 4)
    c.sendall(setup_reply())
    # What Xlib asks while it connects is answered (no extensions, no
    # resources); the first question after that is not, nor any later.
    sequence = 0
    while True:
        opcode, _, length = struct.unpack("<BBH", read_exactly(c, 4))
        read_exactly(c, length * 4 - 4)
        sequence += 1
        if opcode == 98:  # QueryExtension: not there
            c.sendall(struct.pack("<BxHI24x", 1, sequence, 0))
        elif opcode == 20:  # GetProperty: none
            c.sendall(struct.pack("<BBHIIII12x", 1, 0, sequence, 0, 0, 0, 0))
        elif opcode != 55:  # CreateGC has no reply
            # What the case checks: the connection was made (Xlib interns no
            # atom while it connects) and the box's own question is the one left.
            print("unanswered %d" % opcode, flush=True)
            return

for n in range(100, 1000):
    s = socket.socket()
    try:
        s.bind(("127.0.0.1", 6000 + n))
    except OSError:
        s.close()
        continue
    break
s.listen(4)
os.write(3, b"%d\n" % n)
os.close(3)
s.settimeout(30)
c, _ = s.accept()
if mode == "garbage":
    # "Success", protocol 11.0, then a length of 65535 words never sent.
    c.sendall(b"\x01\x00\x0b\x00\x00\x00\xff\xff" + b"\x7f" * 64)
elif mode == "questions":
    answer_the_connection(c)
    if drop is not None:
        time.sleep(drop)
        c.close()
        print("dropped", flush=True)
time.sleep(30)
