#!/usr/bin/env python3
"""Rasterises two PDF files with pdftoppm and compares them page by page.

A pixel counts as different when no pixel within one pixel of it in the other picture is within
THRESHOLD of it on every channel (antialiasing and sub-pixel glyph placement move edges by a
fraction of a pixel). Fails when the page counts differ or more than TOLERANCE percent of any
page's pixels differ.

usage: raster_compare.py A.pdf B.pdf [--dpi 100] [--tolerance 0.5] [--threshold 64]
"""
import argparse
import glob
import os
import subprocess
import sys
import tempfile


def rasterise(pdf, folder, tag, dpi):
    subprocess.run(["pdftoppm", "-r", str(dpi), pdf, os.path.join(folder, tag)], check=True)
    return sorted(glob.glob(os.path.join(folder, tag + "-*.ppm")))


def read_ppm(path):
    data = open(path, "rb").read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[pos + 1:pos + 1 + width * height * 3]


def near(a, i, b, j, threshold):
    return (abs(a[i] - b[j]) <= threshold and abs(a[i + 1] - b[j + 1]) <= threshold
            and abs(a[i + 2] - b[j + 2]) <= threshold)


def differing(width, height, a, b, threshold):
    count = 0
    for k in range(0, len(a), 3):
        if a[k:k + 3] == b[k:k + 3] or near(a, k, b, k, threshold):
            continue
        p = k // 3
        x, y = p % width, p // width
        found_ab = found_ba = False
        for dy in (-1, 0, 1):
            yy = y + dy
            if yy < 0 or yy >= height:
                continue
            for dx in (-1, 0, 1):
                xx = x + dx
                if xx < 0 or xx >= width:
                    continue
                j = (yy * width + xx) * 3
                found_ab = found_ab or near(a, k, b, j, threshold)
                found_ba = found_ba or near(b, k, a, j, threshold)
        if not (found_ab and found_ba):
            count += 1
    return count


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("a")
    ap.add_argument("b")
    ap.add_argument("--dpi", type=int, default=100)
    ap.add_argument("--tolerance", type=float, default=0.5)
    ap.add_argument("--threshold", type=int, default=64)
    args = ap.parse_args()
    with tempfile.TemporaryDirectory() as folder:
        pa = rasterise(args.a, folder, "a", args.dpi)
        pb = rasterise(args.b, folder, "b", args.dpi)
        if len(pa) != len(pb):
            print(f"{args.a}: {len(pa)} pages, {args.b}: {len(pb)}")
            return 1
        worst = 0.0
        for n, (x, y) in enumerate(zip(pa, pb), 1):
            wa, ha, da = read_ppm(x)
            wb, hb, db = read_ppm(y)
            if (wa, ha) != (wb, hb):
                print(f"page {n}: {wa}x{ha} against {wb}x{hb}")
                return 1
            share = 100.0 * differing(wa, ha, da, db, args.threshold) / (wa * ha)
            worst = max(worst, share)
            if share > args.tolerance:
                print(f"page {n}: {share:.3f}% of the pixels differ (at most {args.tolerance}%)")
                return 1
        print(f"{len(pa)} pages, at most {worst:.3f}% of a page's pixels differ")
    return 0


if __name__ == "__main__":
    sys.exit(main())
