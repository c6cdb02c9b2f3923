#!/usr/bin/env python3
"""Draws the site's icons into a folder: icon.svg (the favicon) and
icon-192.png and icon-512.png (the app icons), all from one picture of
the village's house with the player in it, in the game's own colours.

    tools/web_icons.py DIR
"""

import os
import struct
import sys
import zlib

PICTURE = [
    '................',
    '................',
    '..############..',
    '..#..........#..',
    '..#...GGGG...#..',
    '..#..G....G..#..',
    '..#.G..GG..G.#..',
    '..#.G.G..G.G.D..',
    '..#.G.G..G.G.D..',
    '..#.G..GGGG..#..',
    '..#..G.......#..',
    '..#...GGGG...#..',
    '..#..........#..',
    '..############..',
    '................',
    '................',
]
COLOURS = {'.': (0, 0, 0), '#': (0xAA, 0x55, 0x00), 'G': (0x55, 0xFF, 0x55), 'D': (0xAA, 0xAA, 0xAA)}


def svg():
    cells = []
    for y, row in enumerate(PICTURE):
        for x, ch in enumerate(row):
            if ch != '.':
                cells.append('<rect x="%d" y="%d" width="1" height="1" fill="#%02x%02x%02x"/>' % ((x, y) + COLOURS[ch]))
    return ('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16" shape-rendering="crispEdges">'
            '<rect width="16" height="16" fill="#000"/>' + ''.join(cells) + '</svg>\n')


def png(size):
    scale = size // len(PICTURE)
    rows = []
    for row in PICTURE:
        line = b''.join(bytes(COLOURS[ch]) * scale for ch in row)
        rows.extend([b'\0' + line] * scale)
    raw = b''.join(rows)

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack('>IIBBBBB', size, size, 8, 2, 0, 0, 0)
    return b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')


def main(folder):
    with open(os.path.join(folder, 'icon.svg'), 'w') as f:
        f.write(svg())
    for size in (192, 512):
        with open(os.path.join(folder, 'icon-%d.png' % size), 'wb') as f:
            f.write(png(size))


if __name__ == '__main__':
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
