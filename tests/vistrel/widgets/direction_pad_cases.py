#!/usr/bin/env python3
"""Expected reports of the direction pad, worked out from the pad's rules alone.

The main window's pad: 200 x 200 widget, base image 180, knob 44, so R = 90 - 22 = 68.
For a knob held at a point, the paint moves the knob onto the rim when it lies beyond R and
records the ratio; a timer tick then reports the key number and the deflection. Prints one
QTest data row per case, ready to paste into tst_directionhandler.cpp.
"""
import math

W = H = 200
BG, KNOB = 180, 44
R = int(BG * 0.5) - KNOB // 2


def held(x, y):
    cx, cy = W // 2, H // 2
    d = math.hypot(x - cx, y - cy)
    ratio = min(d / R, 1.0)
    if d > R:
        fx, fy = W * 0.5, H * 0.5
        x = int(fx + (x - fx) * R / d)
        y = int(fy + (y - fy) * R / d)
    return x, y, ratio


def key_num(x, y):
    a = math.atan2(y - H * 0.5, x - W * 0.5)
    return round((a * 57.296 / 22.5 + 8) * 0.5) % 8  # Python's round() is half-even


def ctrl_ref(x, y, ratio):
    dx, dy = x - W * 0.5, y - H * 0.5
    a = 0.0 if dx == 0 and dy == 0 else math.atan2(dy, dx)
    return math.sin(a) * ratio, math.cos(a) * ratio


CASES = [
    ("right, inside", 134, 100),
    ("right, beyond the rim", 199, 100),
    ("left, beyond the rim", 0, 100),
    ("straight up, half way", 100, 66),
    ("straight up, beyond the rim", 100, 5),
    ("down", 100, 150),
    ("up-right", 150, 50),
    ("down-left", 50, 150),
    ("up-left", 60, 60),
    ("down-right", 140, 140),
    ("21.8 degrees above right: still right", 150, 80),
    ("22.8 degrees above right: up-right", 150, 79),
]

for name, px, py in CASES:
    x, y, ratio = held(px, py)
    ry, rz = ctrl_ref(x, y, ratio)
    print(f'    QTest::newRow("{name}") << QPoint({px}, {py}) << {key_num(x, y)} << {ry:.6f} << {rz:.6f};')
