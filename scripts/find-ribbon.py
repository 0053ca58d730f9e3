#!/usr/bin/env python3
"""Where the world map shows a droid's find: reads a binary PPM picture of
the window on stdin and prints "X Y", the middle of the red ribbon the
droid raises, or nothing when there is none or the picture is not the map.
The ribbon is the widest run of strongly red 16-pixel cells in one row (the
map has no other red); the map is known by its sea at the window's left
edge (the kiosk's sign and a level's results have red ribbons too)."""
import sys

CELL = 16


def main():
    data = sys.stdin.buffer.read()
    parts = data.split(maxsplit=4)
    # (8-bit samples: import -depth 8)
    if len(parts) < 5 or parts[0] != b"P6" or parts[3] != b"255":
        sys.exit("find-ribbon: not an 8-bit binary PPM picture")
    width, height = int(parts[1]), int(parts[2])
    pixels = parts[4]
    if width < 40 or height < 300:
        return
    sea = (260 * width + 28) * 3
    red, green, blue = pixels[sea], pixels[sea + 1], pixels[sea + 2]
    if not (red < 110 and 100 <= green <= 180 and blue >= 150):
        return
    rows = {}
    for y in range(0, height, 2):
        start = y * width * 3
        for x in range(0, width, 2):
            i = start + x * 3
            red = pixels[i]
            # The ribbon's red pulses between about (200, 40, 40) and (220, 80, 68).
            if red > 150 and red - pixels[i + 1] > 100 and red - pixels[i + 2] > 100:
                cells = rows.setdefault(y // CELL, {})
                cells[x // CELL] = cells.get(x // CELL, 0) + 1
    best = None
    for row, cells in rows.items():
        run = []
        for column in sorted(c for c, n in cells.items() if n >= 10):
            if run and column != run[-1] + 1:
                run = []
            run.append(column)
            if len(run) >= 4 and (best is None or len(run) > best[0]):
                best = (len(run), row, run[0], run[-1])
    if best:
        _, row, first, last = best
        print((first + last + 1) * CELL // 2, row * CELL + CELL // 2)


if __name__ == "__main__":
    main()
