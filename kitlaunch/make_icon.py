#!/usr/bin/env python3
"""Writes the launcher's 16x16 icon (32-bit colour with alpha) to the file named on the command line."""
import struct
import sys

SIZE = 16


def pixel(x, y):
    # A blue box with a white arrow pointing down: "install".
    inside = 1 <= x <= 14 and 1 <= y <= 14
    if not inside:
        return (0, 0, 0, 0)
    arrow = (x in (7, 8) and 3 <= y <= 9) or (y - 8 >= 0 and abs(x - 7.5) <= 12 - y and y <= 12)
    return (255, 255, 255, 255) if arrow else (200, 110, 30, 255)  # BGRA


def main():
    rows = []
    for y in reversed(range(SIZE)):  # bottom-up bitmap
        rows.append(b"".join(bytes(pixel(x, y)) for x in range(SIZE)))
    colour = b"".join(rows)
    mask = bytes(4 * SIZE)  # all visible; alpha decides
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 32, 0, len(colour) + len(mask), 0, 0, 0, 0)
    image = header + colour + mask
    icon = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 32, len(image), 22) + image
    with open(sys.argv[1], "wb") as out:
        out.write(icon)


if __name__ == "__main__":
    main()
