"""A bus that the box joins and that behaves as no bus should, for the
end-to-end cases of a hostile peer:

    fake-bus.py SOCKET MARK drop    closes the connection as soon as the box
                                    asks the registry to embed it
    fake-bus.py SOCKET MARK hold    never answers that, reads on until the box
                                    has gone
    fake-bus.py SOCKET MARK flood   once the box has asked, sends it calls as
                                    fast as it can and reads nothing more
    fake-bus.py SOCKET MARK large   once the box has asked, sends it one call
                                    of 256 KB, and waits for the box to drop it

It listens on the Unix socket SOCKET, answers the box's Hello with a name,
and touches MARK once the box has asked for Embed. One connection only; every
wait is bounded.
"""
import os
import select
import socket
import struct
import sys
import time

BOX = ":1.1"


def pad(data, alignment):
    return data + b"\0" * (-len(data) % alignment)


def string(value, code=b"s"):
    raw = value.encode()
    size = struct.pack("<B", len(raw)) if code == b"g" else struct.pack("<I", len(raw))
    return size + raw + b"\0"


def message(kind, serial, fields, signature="", body=b""):
    """A little-endian message: fields is a list of (code, type, value)."""
    header = b""
    for code, kind_of_value, value in fields:
        header = pad(header, 8)
        header += struct.pack("<B", code) + string(kind_of_value, b"g")
        header += struct.pack("<I", value) if kind_of_value == "u" else string(value, kind_of_value.encode())
    if signature:
        header = pad(header, 8) + struct.pack("<B", 8) + string("g", b"g") + string(signature, b"g")
    start = b"l" + struct.pack("<BBBII", kind, 0, 1, len(body), serial) + struct.pack("<I", len(header))
    return pad(start + header, 8) + body


def authenticate(connection, deadline):
    """The SASL exchange, as the server's side of it; the bytes after BEGIN."""
    data = b""
    while True:
        while b"\r\n" not in data:
            if time.monotonic() > deadline:
                sys.exit("fake-bus: no authentication in time")
            chunk = connection.recv(4096)
            if not chunk:
                sys.exit("fake-bus: the box went away while authenticating")
            data += chunk
        line, data = data.split(b"\r\n", 1)
        line = line.lstrip(b"\0")
        if line.startswith(b"AUTH EXTERNAL") or line.startswith(b"DATA"):
            connection.sendall(b"OK 0123456789abcdef0123456789abcdef\r\n")
        elif line.startswith(b"AUTH"):
            connection.sendall(b"REJECTED EXTERNAL\r\n")
        elif line.startswith(b"NEGOTIATE_UNIX_FD"):
            connection.sendall(b"ERROR\r\n")
        elif line.startswith(b"BEGIN"):
            return data
        else:
            connection.sendall(b"ERROR\r\n")


def messages(connection, data, deadline):
    """Each whole message from the box, as bytes, until it goes."""
    while time.monotonic() < deadline:
        while len(data) >= 16:
            body, fields = struct.unpack_from("<I", data, 4)[0], struct.unpack_from("<I", data, 12)[0]
            size = len(pad(b"\0" * (16 + fields), 8)) + body
            if len(data) < size:
                break
            yield data[:size]
            data = data[size:]
        chunk = connection.recv(65536)
        if not chunk:
            return
        data += chunk
    sys.exit("fake-bus: the box stayed past the case's time")


def call(serial, path, interface, member, signature="", body=b""):
    fields = [(1, "o", path), (2, "s", interface), (3, "s", member), (6, "s", BOX), (7, "s", ":1.2")]
    return message(1, serial, fields, signature, body)


def flood(connection, deadline):
    """Whether the box dropped this peer before the deadline."""
    # The label's whole text, over and over: each reply is larger than the
    # call that asks for it. Nothing the box sends is read from here on.
    ask = call(0, "/org/a11y/atspi/accessible/2", "org.a11y.atspi.Text", "GetText", "ii",
               struct.pack("<ii", 0, -1))
    serial, pending = 100, b""
    connection.setblocking(False)
    deadline = min(deadline, time.monotonic() + 15)
    while time.monotonic() < deadline:
        if not pending:
            pending = b"".join(ask[:8] + struct.pack("<I", serial + i) + ask[12:] for i in range(64))
            serial += 64
        if not select.select([], [connection], [], 0.5)[1]:
            continue
        try:
            pending = pending[connection.send(pending):]
        except BlockingIOError:
            continue
        except OSError:
            return True
    return False


def main():
    path, mark, mode = sys.argv[1], sys.argv[2], sys.argv[3]
    deadline = time.monotonic() + 40
    server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    server.bind(path)
    server.listen(1)
    server.settimeout(30)
    connection, _ = server.accept()
    connection.settimeout(5)
    data = authenticate(connection, deadline)
    for raw in messages(connection, data, deadline):
        serial = struct.unpack_from("<I", raw, 8)[0]
        if raw[1] == 1 and b"Hello" in raw[:struct.unpack_from("<I", raw, 12)[0] + 16]:
            reply = message(2, 1, [(5, "u", serial), (6, "s", BOX), (7, "s", "org.freedesktop.DBus")], "s",
                            string(BOX))
            connection.sendall(reply)
        elif raw[1] == 1 and b"Embed" in raw:
            open(mark, "w").close()
            if mode == "drop":
                connection.close()
                return
            if mode == "large":
                try:
                    connection.sendall(call(100, "/org/a11y/atspi/accessible/root",
                                            "org.freedesktop.DBus.Properties", "Get", "ss",
                                            string("x" * 256 * 1024) + b"\0" * 3 + string("Name")))
                except (BrokenPipeError, ConnectionResetError):
                    return  # dropped before the whole call was in
                # Only the end of the connection will do: no answer, however
                # long the box is given.
                connection.settimeout(10)
                for _ in messages(connection, b"", min(deadline, time.monotonic() + 10)):
                    pass
                return
            if mode == "flood":
                # A peer that writes and never reads: what the box sends
                # has nowhere to go.
                if not flood(connection, deadline):
                    sys.exit("fake-bus: the box never dropped the peer that floods it")
                return
    os.unlink(path)


main()
