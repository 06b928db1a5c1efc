#!/usr/bin/env python3
"""Reads an X window dump (xwd, 24- or 32-bit TrueColor) from standard input.

`xwd_picture.py png OUT.png` writes it as a PNG; `xwd_picture.py drawn` prints how many distinct
colours it holds, so that a window still blank (one colour) can be told from a drawn one.
"""
import struct
import sys
import zlib


def read_pixels(data):
    header = struct.unpack(">25I", data[:100])
    header_size, width, height = header[0], header[4], header[5]
    byte_order, bits_per_pixel, bytes_per_line = header[7], header[11], header[12]
    colours = header[19]
    if bits_per_pixel not in (24, 32):
        raise SystemExit(f"xwd_picture: {bits_per_pixel} bits per pixel not read")
    start = header_size + colours * 12
    step = bits_per_pixel // 8
    rows = []
    for y in range(height):
        line = data[start + y * bytes_per_line : start + y * bytes_per_line + width * step]
        row = bytearray()
        for x in range(0, width * step, step):
            b, g, r = (line[x], line[x + 1], line[x + 2]) if byte_order == 0 else (
                line[x + step - 1], line[x + step - 2], line[x + step - 3])
            row += bytes((r, g, b))
        rows.append(bytes(row))
    return width, height, rows


def write_png(path, width, height, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(
            ">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    raw = b"".join(b"\0" + row for row in rows)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(raw, 6)))
        out.write(chunk(b"IEND", b""))


def main():
    width, height, rows = read_pixels(sys.stdin.buffer.read())
    if sys.argv[1] == "png":
        write_png(sys.argv[2], width, height, rows)
        print(f"{width}x{height}")
    else:
        colours = set()
        for row in rows[:: max(1, height // 60)]:
            for x in range(0, len(row), 3 * max(1, width // 80)):
                colours.add(row[x : x + 3])
        print(len(colours))


main()
