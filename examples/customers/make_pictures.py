#!/usr/bin/env python3
"""Draws the example's pictures: the logo of the page header (as the report file's
Picture.Data) and the customer photos (as SQL updates of the photo column). Both are
generated shapes, written as PNG with zlib only. Run from the repository root; prints what
to paste."""
import math
import struct
import sys
import zlib


def png(width, height, pixel):
    rows = b"".join(
        b"\0" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def logo(x, y):
    # A navy disc with three rising orange bars, then a navy rule to the right.
    cx, cy, r = 36, 36, 33
    d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
    if d <= r:
        for i, top in enumerate((40, 28, 16)):
            left = 18 + i * 13
            if left <= x < left + 9 and top <= y < 56:
                return (245, 150, 30, 255)
        return (20, 40, 110, 255)
    if 80 <= x < 400 and 30 <= y < 42:
        return (20, 40, 110, 255)
    if 80 <= x < 400 and 46 <= y < 50:
        return (245, 150, 30, 255)
    return (255, 255, 255, 0)


PALETTE = [(70, 130, 180), (180, 90, 60), (90, 150, 90), (150, 100, 170), (200, 160, 60),
           (100, 100, 100)]


def photo(colour):
    def pixel(x, y):
        fx, fy = x + 0.5, y + 0.5
        if math.hypot(fx - 24, fy - 18) <= 9:  # head
            return (250, 230, 210, 255)
        if fy > 30 and math.hypot((fx - 24) / 1.4, fy - 48) <= 17:  # shoulders
            return colour + (255,)
        return (235, 238, 242, 255)
    return pixel


def hex_lines(data, indent):
    h = data.hex().upper()
    return "\n".join(" " * indent + h[i:i + 64] for i in range(0, len(h), 64))


if __name__ == "__main__":
    what = sys.argv[1] if len(sys.argv) > 1 else "logo"
    if what == "logo":
        data = png(400, 72, logo)
        print(hex_lines(bytes([9]) + b"TPngImage" + data, 8))
    else:
        print("ALTER TABLE customers ADD COLUMN photo GRAPHIC;")
        print("BEGIN;")
        for i, colour in enumerate(PALETTE):
            blob = png(48, 48, photo(colour)).hex().upper()
            # Every seventh customer has no photo: the column prints nothing for them.
            print(f"UPDATE customers SET photo = x'{blob}' WHERE id % 7 <> 0 AND id % 6 = {i};")
        print("COMMIT;")
