#!/usr/bin/env python3
"""Draws the check boxes' palette images: 16 x 16 pixels, 4 bits a pixel
over the standard 16-colour palette, each with a mask (black opaque, white
clear). Run from this folder; the images are kept in the repository."""
import struct
import zlib

PALETTE = [0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
           0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF]
BLACK, SILVER, GREY, WHITE = 0, 7, 8, 15


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def write_png(name, pixels):
    rows = b"".join(b"\0" + bytes((row[c] << 4) | row[c + 1] for c in range(0, 16, 2)) for row in pixels)
    header = struct.pack(">IIBBBBB", 16, 16, 4, 3, 0, 0, 0)  # 4-bit, palette
    colours = b"".join(struct.pack(">I", c)[1:] for c in PALETTE)
    with open(name + ".png", "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"PLTE", colours) +
                chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def canvas():
    return [[SILVER] * 16 for _ in range(16)]


def x_box(img, left, top):
    """A 10 x 9 box with a black frame, a white-and-silver pattern inside and
    a black X across it."""
    for r in range(top, top + 9):
        for c in range(left, left + 10):
            edge = r in (top, top + 8) or c in (left, left + 9)
            img[r][c] = BLACK if edge else (WHITE if (r + c) % 2 == 0 else SILVER)
    for i in range(7):  # a square X in the 8 x 7 inside
        img[top + 1 + i][left + 1 + i] = BLACK
        img[top + 1 + i][left + 7 - i] = BLACK


def grid(img):
    """A small table of white cells ruled in grey, 11 x 8, in the top left."""
    for r in range(8):
        for c in range(11):
            img[r][c] = GREY if r % 3 == 0 or c % 5 == 0 or r == 7 or c == 10 else WHITE


def mask_of(shapes):
    img = [[WHITE] * 16 for _ in range(16)]
    for left, top, width, height in shapes:
        for r in range(top, top + height):
            for c in range(left, left + width):
                img[r][c] = BLACK
    return img


plain = canvas()
x_box(plain, 3, 3)
write_png("TMYCHECKBOX", plain)
write_png("TMYCHECKBOXMASK", mask_of([(3, 3, 10, 9)]))

data = canvas()
grid(data)
x_box(data, 5, 4)
write_png("TMYDBCHECKBOX", data)
write_png("TMYDBCHECKBOXMASK", mask_of([(0, 0, 11, 8), (5, 4, 10, 9)]))
