#!/usr/bin/env python3
# Draws the 16 x 16 palette images of the platform's components and their
# masks (black = opaque). Run from this folder; the PNGs are committed.
import struct
import zlib

SILVER, BLACK, GREY, WHITE = (192, 192, 192), (0, 0, 0), (128, 128, 128), (255, 255, 255)
NAVY = (0, 0, 128)


def png(path, px):
    raw = b''.join(b'\0' + bytes(c for p in row for c in p) for row in px)
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', 16, 16, 8, 2, 0, 0, 0))
                + chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))


def canvas():
    return [[None] * 16 for _ in range(16)]


def rect(c, x0, y0, x1, y1, col, fill=None):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            edge = x in (x0, x1) or y in (y0, y1)
            if edge:
                c[y][x] = col
            elif fill:
                c[y][x] = fill


def hline(c, x0, x1, y, col):
    for x in range(x0, x1 + 1):
        c[y][x] = col


def vline(c, x, y0, y1, col):
    for y in range(y0, y1 + 1):
        c[y][x] = col


def glyph(c, rows, x0, y0, col=BLACK):
    for dy, row in enumerate(rows):
        for dx, ch in enumerate(row):
            if ch == '#':
                c[y0 + dy][x0 + dx] = col


BIG_A = ['..##..', '.#..#.', '#....#', '#....#', '######', '#....#', '#....#', '#....#']
BIG_R = ['#####.', '#....#', '#....#', '#####.', '#..#..', '#...#.', '#....#']
HASH = ['.#..#.', '######', '.#..#.', '.#..#.', '######', '.#..#.']
SIGMA = ['######', '.#....', '..#...', '...#..', '..#...', '.#....', '######']
QUESTION = ['.####.', '#....#', '.....#', '...##.', '..#...', '......', '..#...']


def label(c):
    glyph(c, BIG_A, 5, 4)


def memo(c):
    rect(c, 2, 1, 13, 14, BLACK, WHITE)
    for y in (4, 6, 8, 10, 12):
        hline(c, 4, 11 if y != 12 else 8, y, NAVY)


def richtext(c):
    memo(c)
    glyph(c, BIG_R, 5, 4, (128, 0, 0))


def sysvar(c):
    glyph(c, HASH, 5, 5)


def image(c):
    rect(c, 1, 2, 14, 13, BLACK, WHITE)
    for x in range(2, 14):
        h = abs(x - 7)
        vline(c, x, 7 + h // 2, 12, (0, 128, 0))
    rect(c, 10, 4, 11, 5, (255, 255, 0), (255, 255, 0))


def shape(c):
    rect(c, 1, 3, 9, 11, BLACK, WHITE)
    for (x, y) in [(11, 6), (12, 6), (13, 7), (14, 8), (14, 9), (13, 10), (12, 11), (11, 11),
                   (10, 10), (9, 9), (9, 8), (10, 7)]:
        c[y][x] = BLACK


def line(c):
    for i in range(12):
        c[13 - i][2 + i] = BLACK
        c[13 - i][3 + i] = BLACK


def barcode(c):
    for x, w in [(2, 1), (4, 2), (7, 1), (9, 1), (11, 2), (14, 1)]:
        for dx in range(w):
            vline(c, x + dx, 3, 12, BLACK)


def region(c):
    for x in range(1, 15):
        if x % 2:
            c[2][x] = c[13][x] = BLACK
    for y in range(2, 14):
        if y % 2:
            c[y][1] = c[y][14] = BLACK


def dbgrid(c):
    rect(c, 0, 0, 8, 5, GREY, WHITE)
    vline(c, 4, 0, 5, GREY)
    hline(c, 0, 8, 2, GREY)


def calc(c):
    glyph(c, SIGMA, 6, 6)


def nobitmap(c):
    rect(c, 2, 1, 13, 14, GREY, WHITE)
    glyph(c, QUESTION, 5, 4)


def with_grid(draw):
    def both(c):
        draw(c)
        dbgrid(c)
    return both


IMAGES = {
    'TPPLABEL': label, 'TPPMEMO': memo, 'TPPRICHTEXT': richtext, 'TPPSYSTEMVARIABLE': sysvar,
    'TPPIMAGE': image, 'TPPSHAPE': shape, 'TPPLINE': line, 'TPPBARCODE': barcode, 'TPPREGION': region,
    'TPPDBTEXT': with_grid(label), 'TPPDBMEMO': with_grid(memo), 'TPPDBRICHTEXT': with_grid(richtext),
    'TPPDBCALC': with_grid(calc), 'TPPDBIMAGE': with_grid(image), 'TPPDBBARCODE': with_grid(barcode),
    'PPNOBITMAP': nobitmap,
}

for name, draw in IMAGES.items():
    c = canvas()
    draw(c)
    png(name + '.png', [[p or SILVER for p in row] for row in c])
    png(name + 'MASK.png', [[BLACK if p else WHITE for p in row] for row in c])
