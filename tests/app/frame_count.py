#!/usr/bin/env python3
"""Counts the pictures a window shows: frame_count.py WINDOW FILE.

Asks the X server of $DISPLAY (through its DAMAGE extension, spoken over the
socket so that nothing beyond Python is needed) to report each drawing
operation on the window WINDOW (a decimal or 0x id), and keeps the number of
operations so far in FILE: one line of twelve digits, rewritten in place after
each, so a reader sees either the old number or the new one. A game drawn
through Mesa's software driver puts each finished frame on its window in one
operation, so the number counts frames; a game that stands still (a scene
loading, a window without focus) adds nothing to it.

Runs until the window or the server goes away. Exits 1, with a line on
standard error, when the server cannot be reached or has no DAMAGE.
"""
import os
import socket
import struct
import subprocess
import sys

DAMAGE_NOTIFY_MORE = 0x80  # more rectangles of the same operation follow
REPORT_RAW_RECTANGLES = 0


def die(text):
    print("frame_count: " + text, file=sys.stderr)
    sys.exit(1)


def pad(data):
    return data + b"\0" * (-len(data) % 4)


def display_number():
    name = os.environ.get("DISPLAY", "")
    if not name.startswith(":"):
        die("DISPLAY %r is not a local display" % name)
    return name[1:].split(".")[0]


def cookie(number):
    """The MIT-MAGIC-COOKIE-1 of the display, when xauth knows one."""
    try:
        out = subprocess.run(["xauth", "list", ":" + number], capture_output=True, text=True, timeout=10).stdout
    except (OSError, subprocess.SubprocessError):
        return b"", b""
    for line in out.splitlines():
        parts = line.split()
        if len(parts) == 3 and parts[1] == "MIT-MAGIC-COOKIE-1":
            return b"MIT-MAGIC-COOKIE-1", bytes.fromhex(parts[2])
    return b"", b""


def read_exactly(sock, size):
    data = b""
    while len(data) < size:
        chunk = sock.recv(size - len(data))
        if not chunk:
            raise EOFError
        data += chunk
    return data


def connect():
    """The connection and the first id the client may give a resource."""
    number = display_number()
    sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    try:
        sock.connect("/tmp/.X11-unix/X" + number)
    except OSError as error:
        die("cannot reach display :%s (%s)" % (number, error))
    name, data = cookie(number)
    sock.sendall(struct.pack("<BxHHHHxx", 0x6C, 11, 0, len(name), len(data)) + pad(name) + pad(data))
    head = read_exactly(sock, 8)
    rest = read_exactly(sock, struct.unpack_from("<H", head, 6)[0] * 4)
    if head[0] != 1:
        die("the server refused the connection: %s" % rest[: head[1]].decode(errors="replace"))
    base, mask = struct.unpack_from("<II", rest, 4)
    return sock, base | (mask & -mask)


def request_reply(sock, request):
    """Sends a request that has a reply and returns the reply's 32 bytes."""
    sock.sendall(request)
    while True:
        packet = read_exactly(sock, 32)
        if packet[0] == 0:
            die("the server answered with error %d" % packet[1])
        if packet[0] == 1:
            extra = struct.unpack_from("<I", packet, 4)[0] * 4
            if extra:
                read_exactly(sock, extra)
            return packet


def start_counting(sock, window, damage_id):
    """Asks for DAMAGE reports on the window; returns their event code."""
    name = b"DAMAGE"
    reply = request_reply(sock, struct.pack("<BxHHxx", 98, 2 + len(pad(name)) // 4, len(name)) + pad(name))
    present, opcode, first_event = reply[8], reply[9], reply[10]
    if not present:
        die("the server has no DAMAGE extension")
    request_reply(sock, struct.pack("<BBHII", opcode, 0, 3, 1, 1))  # the version both speak
    sock.sendall(struct.pack("<BBHIIBxxx", opcode, 1, 4, damage_id, window, REPORT_RAW_RECTANGLES))
    return first_event


def main():
    if len(sys.argv) != 3:
        die("usage: frame_count.py WINDOW FILE")
    window = int(sys.argv[1], 0)
    out = os.open(sys.argv[2], os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
    sock, damage_id = connect()
    notify = start_counting(sock, window, damage_id)
    frames = 0
    os.pwrite(out, b"%012d\n" % frames, 0)
    try:
        while True:
            packet = read_exactly(sock, 32)
            if packet[0] == 0:
                # An error: the window went away (BadDrawable) or the
                # request was refused; nothing more will be counted.
                die("the server answered with error %d" % packet[1])
            if packet[0] & 0x7F == notify and not packet[1] & DAMAGE_NOTIFY_MORE:
                frames += 1
                os.pwrite(out, b"%012d\n" % frames, 0)
    except (EOFError, ConnectionError):
        pass


if __name__ == "__main__":
    main()
