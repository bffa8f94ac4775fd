#!/usr/bin/env python3
"""The frame sharply scaled, worked out on its own terms, against a screenshot of the screen.

Usage: sharp_reference.py FRAME.png SCREEN.png WIDTHxHEIGHT+LEFT+TOP WxH+X+Y
FRAME.png is the 640x480 frame; the screen shows it as a WIDTH x HEIGHT picture at (LEFT, TOP). Checks the
picture pixels that show the frame's rectangle W x H at (X, Y), edges left out (their neighbours outside may
differ): each is the frame enlarged by nearest neighbour to the next whole factor above the picture, then
sampled linearly at the pixel's centre, to within 1.5 in each channel (weights of 8 bits, as a
texture unit has them, and two roundings). Exits 1 on a mismatch.
"""
import math
import re
import subprocess
import sys


def rgb(path):
    size = subprocess.run(["identify", "-format", "%w %h", path], check=True, capture_output=True, text=True)
    width, height = (int(v) for v in size.stdout.split())
    data = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], check=True, capture_output=True).stdout
    return width, height, data


def main():
    frame_path, screen_path = sys.argv[1:3]
    width, height, left, top = (int(v) for v in re.split(r"[x+]", sys.argv[3]))
    w, h, x0, y0 = (int(v) for v in re.split(r"[x+]", sys.argv[4]))
    fw, fh, frame = rgb(frame_path)
    sw, _, screen = rgb(screen_path)

    def axis(o, source, picture):
        factor = math.ceil(picture / source)
        enlarged = source * factor
        u = (o + 0.5) * enlarged / picture - 0.5
        u = min(max(u, 0.0), enlarged - 1.0)
        first = math.floor(u)
        second = min(first + 1, enlarged - 1)
        return first // factor, second // factor, u - first

    # Picture pixels whose samples lie wholly inside the rectangle.
    xs = [o for o in range(width) if x0 <= axis(o, fw, width)[0] and axis(o, fw, width)[1] < x0 + w]
    ys = [o for o in range(height) if y0 <= axis(o, fh, height)[0] and axis(o, fh, height)[1] < y0 + h]
    xs, ys = xs[1:-1], ys[1:-1]
    bad = 0
    worst = 0
    for oy in ys:
        sy0, sy1, fy = axis(oy, fh, height)
        for ox in xs:
            sx0, sx1, fx = axis(ox, fw, width)
            for c in range(3):
                def px(sx, sy):
                    return frame[(sy * fw + sx) * 3 + c]
                want = ((1 - fy) * ((1 - fx) * px(sx0, sy0) + fx * px(sx1, sy0)) +
                        fy * ((1 - fx) * px(sx0, sy1) + fx * px(sx1, sy1)))
                got = screen[((top + oy) * sw + left + ox) * 3 + c]
                off = abs(got - want)
                worst = max(worst, off)
                if off > 1.5:
                    bad += 1
    print(f"{len(xs)}x{len(ys)} pixels checked, {bad} channel values off by more than 1.5, worst {worst:.2f}")
    return 1 if bad or not xs or not ys else 0


if __name__ == "__main__":
    sys.exit(main())
