#!/usr/bin/env python3
"""Writes an icon file (32x32 and 16x16, 32 bits a pixel) from a drawing of
one character a pixel: make_icon.py DRAWING ICON."""
import struct
import sys


def read_drawing(path):
    colours, rows = {'.': None}, []
    with open(path, encoding='ascii') as f:
        for line in f:
            line = line.rstrip('\n')
            if not line or line.startswith('#'):
                continue
            parts = line.split()
            if len(parts) == 2 and len(parts[0]) == 1 and len(parts[1]) == 6:
                colours[parts[0]] = tuple(int(parts[1][i:i + 2], 16) for i in (0, 2, 4))
            else:
                rows.append(line)
    if len(rows) != 32 or any(len(r) != 32 for r in rows):
        sys.exit(f'{path}: the drawing must be 32 rows of 32 characters')
    for r in rows:
        for c in r:
            if c not in colours:
                sys.exit(f'{path}: no colour for "{c}"')
    return [[colours[c] for c in r] for r in rows]


def halve(pixels):
    # Each 2x2 block: the mean of its opaque pixels, transparent when most are.
    out = []
    for y in range(0, len(pixels), 2):
        row = []
        for x in range(0, len(pixels[0]), 2):
            block = [p for p in (pixels[y][x], pixels[y][x + 1], pixels[y + 1][x], pixels[y + 1][x + 1]) if p]
            row.append(tuple(sum(c[i] for c in block) // len(block) for i in range(3)) if len(block) >= 2 else None)
        out.append(row)
    return out


def image(pixels):
    size = len(pixels)
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = b''.join(bytes((p[2], p[1], p[0], 255)) if p else bytes(4)
                      for row in reversed(pixels) for p in row)
    mask = b''
    for row in reversed(pixels):
        bits = 0
        for x, p in enumerate(row):
            if not p:
                bits |= 1 << (31 - x)
        mask += struct.pack('>I', bits)  # rows padded to 32 bits
    return header + colour + mask


def main():
    if len(sys.argv) != 3:
        sys.exit('usage: make_icon.py DRAWING ICON')
    big = read_drawing(sys.argv[1])
    images = [image(big), image(halve(big))]
    data = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, img in zip((32, 16), images):
        data += struct.pack('<BBBBHHII', size, size, 0, 0, 1, 32, len(img), offset)
        offset += len(img)
    with open(sys.argv[2], 'wb') as f:
        f.write(data + b''.join(images))


main()
