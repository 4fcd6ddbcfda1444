#!/usr/bin/env python3
"""Measures how long the game takes from exec to its first picture.

Each run starts an X server of its own (Xvfb, black root window, a free
display number chosen by the server), execs the game on it and reads the
whole screen back as fast as the server answers (one read takes a few
milliseconds): the first read holding any pixel that is not black is the
first picture. The time is taken from just before the exec to the end of that
read, so it is at most one read late. The game is then ended and the server
with it. Prints every run and then the minimum and the median, in
milliseconds.

    tools/first_picture.py [--runs N] [--binary PATH] [--screen WxHxD] [--timeout S]

The game runs with the software GL and silent sound device of the tests
(LIBGL_ALWAYS_SOFTWARE=1, ALSOFT_DRIVERS=null) from the repository's root,
where it finds bin/content. Run it pinned (taskset) on an otherwise idle
machine for figures that compare.
"""
import argparse
import ctypes
import ctypes.util
import os
import select
import signal
import statistics
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
Z_PIXMAP = 2
ALL_PLANES = ctypes.c_ulong(0xFFFFFFFF)


class XImage(ctypes.Structure):
    # The leading fields of Xlib's XImage, enough to find the pixels.
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


def load_xlib():
    xlib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XDefaultRootWindow.restype = ctypes.c_ulong
    xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    xlib.XGetImage.restype = ctypes.POINTER(XImage)
    xlib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                               ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    xlib.XFree.argtypes = [ctypes.c_void_p]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    return xlib


def start_server(screen):
    """An Xvfb with a black root window; (process, display name)."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen, "-br",
                               "-nolisten", "tcp", "-noreset"],
                              pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    deadline = time.monotonic() + 10
    while not number.endswith(b"\n") and time.monotonic() < deadline:
        ready, _, _ = select.select([read_end], [], [], 0.5)
        if ready:
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            number += chunk
    os.close(read_end)
    if not number.strip():
        server.kill()
        server.wait()
        raise RuntimeError("Xvfb did not start")
    return server, ":" + number.decode().strip()


def screen_lit(xlib, display, root, width, height):
    """Whether any pixel of the screen is not black."""
    image = xlib.XGetImage(display, root, 0, 0, width, height, ALL_PLANES, Z_PIXMAP)
    if not image:
        return False
    size = image.contents.bytes_per_line * image.contents.height
    pixels = ctypes.string_at(image.contents.data, size)
    xlib.XFree(ctypes.c_void_p(image.contents.data))
    xlib.XFree(image)
    return len(pixels.strip(b"\x00")) > 0


def one_run(xlib, binary, screen, timeout):
    """Milliseconds from exec to the first lit screen, or None."""
    width, height = (int(v) for v in screen.split("x")[:2])
    server, name = start_server(screen)
    game = None
    display = None
    try:
        display = xlib.XOpenDisplay(name.encode())
        if not display:
            raise RuntimeError("cannot open " + name)
        root = xlib.XDefaultRootWindow(display)
        if screen_lit(xlib, display, root, width, height):
            raise RuntimeError("the screen is lit before the game starts")
        env = dict(os.environ, DISPLAY=name, LIBGL_ALWAYS_SOFTWARE="1", ALSOFT_DRIVERS="null")
        start = time.monotonic()
        game = subprocess.Popen([binary], cwd=ROOT, env=env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL, start_new_session=True)
        while time.monotonic() - start < timeout:
            if screen_lit(xlib, display, root, width, height):
                return (time.monotonic() - start) * 1000.0
            if game.poll() is not None:
                raise RuntimeError("the game ended (exit code %d) before a picture" % game.returncode)
        return None
    finally:
        if game is not None and game.poll() is None:
            os.killpg(game.pid, signal.SIGTERM)
            try:
                game.wait(5)
            except subprocess.TimeoutExpired:
                os.killpg(game.pid, signal.SIGKILL)
                game.wait()
        if display:
            xlib.XCloseDisplay(display)
        server.terminate()
        server.wait()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--binary", default=os.path.join(ROOT, "build/release/TarrowBrimble"))
    parser.add_argument("--screen", default="1920x1080x24")
    parser.add_argument("--timeout", type=float, default=30.0)
    args = parser.parse_args()
    if args.runs < 1:
        parser.error("--runs must be at least 1")
    if not os.access(args.binary, os.X_OK):
        parser.error("no game binary at " + args.binary)
    xlib = load_xlib()
    times = []
    for run in range(1, args.runs + 1):
        ms = one_run(xlib, args.binary, args.screen, args.timeout)
        if ms is None:
            print("run %d: no picture within %.0f s" % (run, args.timeout))
            return 1
        print("run %d: %.0f ms" % (run, ms))
        times.append(ms)
    print("first picture: min %.0f ms, median %.0f ms over %d runs" %
          (min(times), statistics.median(times), len(times)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
