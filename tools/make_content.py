#!/usr/bin/env python3
"""Draws and synthesises the engine's built-in content: the default texture,
the splash picture and the default sound. Writes PNG and WAV files with the
standard library only; the OGG sound is encoded with oggenc (vorbis-tools)
when it is installed. Run from anywhere: paths are relative to the repo root.
The outputs are small and kept in the repository; running this again makes
the same files."""
import math
import os
import shutil
import struct
import subprocess
import wave
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TEXTURES = os.path.join(ROOT, "bin", "content", "textures")
AUDIO = os.path.join(ROOT, "bin", "content", "audio")


def write_png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a), y = 0 at the top."""
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            raw.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def default_texture(x, y):
    # The classic "missing texture": magenta and black squares.
    return (255, 0, 255, 255) if ((x // 8) + (y // 8)) % 2 == 0 else (0, 0, 0, 255)


def splash(x, y, w=640, h=360):
    # A night-blue backdrop with a warm disc, and a fist on an arm reaching in.
    t = y / h
    bg = (int(20 + 30 * t), int(24 + 40 * t), int(70 + 60 * t), 255)
    cx, cy, r = w * 0.5, h * 0.45, h * 0.28
    d = math.hypot(x - cx, y - cy)
    if d < r:
        k = d / r
        return (255, int(190 - 80 * k), int(60 - 40 * k), 255)
    if h * 0.42 < y < h * 0.50 and x < cx - r * 0.55:
        return (230, 200, 170, 255)
    fx, fy = cx - r * 0.55, h * 0.46
    if math.hypot(x - fx, y - fy) < h * 0.09:
        return (240, 215, 185, 255)
    return bg


def write_sine_wav(path, seconds=0.4, freq=440.0, rate=44100):
    frames = bytearray()
    n = int(seconds * rate)
    for i in range(n):
        env = min(1.0, i / 400.0, (n - i) / 400.0)
        frames.extend(struct.pack("<h", int(12000 * env * math.sin(2 * math.pi * freq * i / rate))))
    with wave.open(path, "wb") as f:
        f.setnchannels(1)
        f.setsampwidth(2)
        f.setframerate(rate)
        f.writeframes(bytes(frames))


def main():
    os.makedirs(TEXTURES, exist_ok=True)
    os.makedirs(AUDIO, exist_ok=True)
    write_png(os.path.join(TEXTURES, "default.png"), 64, 64, default_texture)
    write_png(os.path.join(TEXTURES, "OrvantSplash2024.png"), 640, 360, splash)
    wav = os.path.join(AUDIO, "default.wav")
    write_sine_wav(wav)
    if shutil.which("oggenc"):
        subprocess.run(["oggenc", "-Q", "-q", "2", "-o", os.path.join(AUDIO, "default.ogg"), wav], check=True)
        os.remove(wav)
    else:
        print("oggenc not found (Debian package vorbis-tools): kept default.wav only")


if __name__ == "__main__":
    main()
