#!/usr/bin/env python3
"""Writes one random drawing twice, as the program's own .xdf and as an R12 DXF, so that opening
and showing it can be timed here and in other CAD programs on the same geometry.

    random_drawing.py COUNT BASE    writes BASE.xdf and BASE.dxf

The elements are lines, circles and arcs in equal shares, spread over an A3 sheet and sixteen
layers, each up to 6 mm across; the generator is seeded, so a count always gives the same file.
"""
import math
import random
import sys

LAYERS = 16
WIDTH, HEIGHT = 420.0, 297.0


def elements(count):
    rng = random.Random(20261217)
    for i in range(count):
        x = rng.uniform(-WIDTH / 2, WIDTH / 2)
        y = rng.uniform(-HEIGHT / 2, HEIGHT / 2)
        layer = i % LAYERS
        kind = i % 3
        if kind == 0:
            yield "LINE", layer, (x, y, x + rng.uniform(-3, 3), y + rng.uniform(-3, 3))
        elif kind == 1:
            yield "CIRCLE", layer, (x, y, rng.uniform(0.05, 3))
        else:
            start = rng.uniform(0, 360)
            yield "ARC", layer, (x, y, rng.uniform(0.05, 3), start, (start + rng.uniform(10, 350)) % 360)


def number(v):
    return ("%.6f" % v).rstrip("0").rstrip(".")


def write_xdf(path, count):
    with open(path, "w", newline="\r\n") as f:
        f.write("#XDF$4.00!\n[LAYER]\n\t0 0 1 0 1 1\n\t%d\n" % LAYERS)
        for layer in range(LAYERS):
            f.write("\t0,0,1,1,1,L%d\n" % layer)
        f.write("[ELEMENT]\n")
        for n, (kind, layer, values) in enumerate(elements(count)):
            shape = ",".join(number(v) for v in values)
            tail = " 0 0,0" if kind != "CIRCLE" else " 0"
            f.write("%s\n\t%s%s\n\t%d %d \n" % (kind, shape, tail, n, layer))
        f.write("END\n[END]\n")


def write_dxf(path, count):
    with open(path, "w", newline="\r\n") as f:
        f.write("0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n0\nENDSEC\n")
        f.write("0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n70\n%d\n" % LAYERS)
        for layer in range(LAYERS):
            f.write("0\nLAYER\n2\nL%d\n70\n0\n62\n7\n6\nCONTINUOUS\n" % layer)
        f.write("0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n")
        for kind, layer, v in elements(count):
            f.write("0\n%s\n8\nL%d\n10\n%s\n20\n%s\n" % (kind, layer, number(v[0]), number(v[1])))
            if kind == "LINE":
                f.write("11\n%s\n21\n%s\n" % (number(v[2]), number(v[3])))
            else:
                f.write("40\n%s\n" % number(v[2]))
            if kind == "ARC":
                f.write("50\n%s\n51\n%s\n" % (number(v[3]), number(v[4])))
        f.write("0\nENDSEC\n0\nEOF\n")


# Far beyond the drawings the readers make; a larger count is a typing slip.
MAX_COUNT = 100000000


def main():
    # Digits alone: int() would also take a sign, blanks and underscores, and 0 makes an empty file.
    text = sys.argv[1] if len(sys.argv) == 3 else ""
    if not (text.isascii() and text.isdigit() and 1 <= int(text) <= MAX_COUNT):
        print("usage: random_drawing.py COUNT BASE    (COUNT from 1 to %d)" % MAX_COUNT,
              file=sys.stderr)
        sys.exit(2)
    count, base = int(text), sys.argv[2]
    write_xdf(base + ".xdf", count)
    write_dxf(base + ".dxf", count)


if __name__ == "__main__":
    main()
