#!/usr/bin/env python3
"""An X server on TCP that stops answering, for the tests of a display that never answers.

    mute_x_server.py LOG MODE

Takes the first free X display port from 6064 and writes its display name ("127.0.0.1:N")
to LOG.display, then serves for ever, noting on LOG a line for each connection taken
("accepted"), each setup it answers ("setup") and each request it reads ("request"). MODE:

    accept  takes the connection and says nothing (a dead tunnel)
    setup   answers the connection's setup (one screen, one visual), then no request
    first   answers the setup and the requests of the first connection of each pair (each
            request a GetInputFocus, all a display check asks), and is as "setup" for the
            second: a server that stops answering between a check and the connection that
            follows it
"""
import socket
import struct
import sys
import threading

log_path, mode = sys.argv[1], sys.argv[2]
log_lock = threading.Lock()


def note(what):
    with log_lock, open(log_path, "a") as log:
        log.write(what + "\n")


def read_exactly(conn, n):
    data = b""
    while len(data) < n:
        chunk = conn.recv(n - len(data))
        if not chunk:
            raise EOFError
        data += chunk
    return data


def setup_block(order):
    """A connection setup's success: one 640x480 screen of depth 24, one TrueColor visual."""
    vendor = b"Mute"
    formats = struct.pack(order + "BBB5x", 1, 1, 32) + struct.pack(order + "BBB5x", 24, 32, 32)
    visual = struct.pack(order + "IBBHIII4x", 0x21, 4, 8, 256, 0xFF0000, 0xFF00, 0xFF)
    depth = struct.pack(order + "BxH4x", 24, 1) + visual
    screen = struct.pack(order + "IIIIIHHHHHHIBBBB", 0x100, 0x20, 0xFFFFFF, 0, 0, 640, 480, 169, 127, 1, 1,
                         0x21, 0, 0, 24, 1) + depth
    fixed = struct.pack(order + "IIIIHHBBBBBBBB4x", 1, 0x200000, 0x1FFFFF, 0, len(vendor), 65535, 1, 2, 0, 0,
                        32, 32, 8, 255)
    data = fixed + vendor + formats + screen
    return struct.pack(order + "BxHHH", 1, 11, 0, len(data) // 4) + data


def serve(conn, answers):
    try:
        head = read_exactly(conn, 12)
        order = "<" if head[0:1] == b"l" else ">"
        name_len, data_len = struct.unpack(order + "HH", head[6:10])
        read_exactly(conn, (name_len + 3) // 4 * 4 + (data_len + 3) // 4 * 4)
        conn.sendall(setup_block(order))
        note("setup")
        sequence = 0
        while True:
            request = read_exactly(conn, 4)
            length = struct.unpack(order + "H", request[2:4])[0]
            read_exactly(conn, max(length, 1) * 4 - 4)
            sequence += 1
            note("request")
            if answers:  # GetInputFocus's reply: PointerRoot
                conn.sendall(struct.pack(order + "BBHII20x", 1, 1, sequence & 0xFFFF, 0, 1))
    except (EOFError, OSError):
        pass


listener = socket.socket()
listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
for n in range(64, 512):
    try:
        listener.bind(("127.0.0.1", 6000 + n))
        break
    except OSError:
        pass
else:
    sys.exit("no free X display port")
listener.listen(8)
with open(log_path + ".display", "w") as f:
    f.write("127.0.0.1:%d\n" % n)
held = []
taken = 0
while True:
    conn = listener.accept()[0]
    held.append(conn)
    taken += 1
    note("accepted")
    if mode != "accept":
        threading.Thread(target=serve, args=(conn, mode == "first" and taken % 2 == 1), daemon=True).start()
