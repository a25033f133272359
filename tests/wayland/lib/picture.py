#!/usr/bin/env python3
"""What a screenshot (binary PPM, as grim -t ppm writes) shows of the box.

  picture.py buttons FILE     one line per button found by its face colour,
                              the default one first: "default X Y L T R B" and,
                              when there is one, "other X Y L T R B" (its
                              middle and its bounds, in the picture); status 1
                              without a default button
  picture.py colour FILE X Y  the pixel at X, Y as RRGGBB
  picture.py chroma FILE      in per cent, how far from grey its most colourful
                              pixel is
  picture.py detail FILE      in per cent, how many of the 2x2 squares of the
                              picture that hold ink are not of one colour: a
                              buffer of half the resolution, scaled up, has
                              none or only blurred ones
  picture.py titlebar FILE    the box's own title bar above its face: prints
                              "band HEIGHT ink PIXELS close X Y grip X Y", the
                              middle of its last mark (the close button) and a
                              point to drag it by; status 1 when the rows above
                              the face are the face's colour or the desktop's
"""
import sys

FACE = (0xF2, 0xF2, 0xF2)  # the box's background (host/dialog/box_look.cpp)


def read_ppm(path):
    data = open(path, "rb").read()
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            at = data.index(b"\n", at)
            continue
        start = at
        while not data[at:at + 1].isspace():
            at += 1
        fields.append(data[start:at])
    if fields[0] != b"P6" or fields[3] != b"255":
        raise SystemExit(f"{path}: not an 8-bit binary PPM")
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[at + 1:at + 1 + 3 * width * height]


def pixel(pixels, width, x, y):
    i = 3 * (y * width + x)
    return pixels[i], pixels[i + 1], pixels[i + 2]


def accent(p):
    # The default button's faces, at rest, hovered and pressed: strongly blue.
    return p[2] > 120 and p[2] - p[0] > 90


def plain_face(p):
    # Any other button's face at rest is lighter than the box's background.
    return min(p) >= 0xFA


def bounds(points):
    xs = [x for x, _ in points]
    ys = [y for _, y in points]
    return min(xs), min(ys), max(xs), max(ys)


def buttons(path):
    width, height, pixels = read_ppm(path)
    blue = [(x, y) for y in range(height) for x in range(width) if accent(pixel(pixels, width, x, y))]
    if len(blue) < 50:
        return 1
    left, top, right, bottom = bounds(blue)
    print(f"default {(left + right) // 2} {(top + bottom) // 2} {left} {top} {right} {bottom}")
    # Only in the row of buttons, and off the default one (its label is white).
    light = [(x, y) for y in range(top, bottom + 1) for x in range(width)
             if not left - 4 <= x <= right + 4 and plain_face(pixel(pixels, width, x, y))]
    if len(light) >= 50:
        l, t, r, b = bounds(light)
        print(f"other {(l + r) // 2} {(t + b) // 2} {l} {t} {r} {b}")
    return 0


def detail(path):
    width, height, pixels = read_ppm(path)
    inked = varied = 0
    for y in range(0, height - 1, 2):
        for x in range(0, width - 1, 2):
            square = [pixel(pixels, width, x + dx, y + dy) for dx in (0, 1) for dy in (0, 1)]
            if min(sum(p) for p in square) > 3 * 0xC0:
                continue
            inked += 1
            if max(max(abs(a - b) for a, b in zip(p, square[0])) for p in square) > 24:
                varied += 1
    if inked == 0:
        return 1
    print(100 * varied // inked)
    return 0


def titlebar(path):
    width, height, pixels = read_ppm(path)
    blue = [(x, y) for y in range(height) for x in range(width) if accent(pixel(pixels, width, x, y))]
    if len(blue) < 50:
        return 1
    left, top, right, bottom = bounds(blue)
    # The face is the region of the background colour around the default
    # button: flood it from beside the button, past its focus ring.
    starts = [p for p in ((left - 8, top), ((left + right) // 2, top - 8), (right + 8, bottom))
              if 0 <= p[0] < width and 0 <= p[1] < height and pixel(pixels, width, *p) == FACE]
    if not starts:
        return 1
    start = starts[0]
    seen, todo = {start}, [start]
    while todo:
        x, y = todo.pop()
        for n in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
            if 0 <= n[0] < width and 0 <= n[1] < height and n not in seen and pixel(pixels, width, *n) == FACE:
                seen.add(n)
                todo.append(n)
    fl, ft, fr, _ = bounds(seen)
    # The desktop behind (weston's is a pattern): every colour of the bottom
    # rows of the screen, far below a centred box.
    desktop = {pixel(pixels, width, x, y) for y in range(height - 40, height) for x in range(width)}
    columns = range(fl + (fr - fl) // 10, fr - (fr - fl) // 10)
    band, ink, inked_columns = 0, 0, set()
    y = ft - 1
    while y >= 0:
        row = [pixel(pixels, width, x, y) for x in range(fl, fr + 1)]
        middle = row[columns.start - fl:columns.stop - fl]
        other = sum(1 for p in middle if p != FACE and p not in desktop)
        if other * 2 < len(middle):
            break
        common = max(set(middle), key=middle.count)
        for x, p in zip(range(fl, fr + 1), row):
            if max(abs(a - b) for a, b in zip(p, common)) > 64:
                ink += x in columns
                inked_columns.add(x)
        band += 1
        y -= 1
    if band == 0:
        print("band 0 ink 0")
        return 1
    # The close button is the last mark at the right end of the bar; the
    # caption starts at its left. Both in the band's middle row.
    middle_row = ft - 1 - band // 2
    right = max((x for x in inked_columns if x < fr - 1), default=fr)
    left = right
    while left - 1 in inked_columns or left - 2 in inked_columns:
        left -= 1
    print(f"band {band} ink {ink} close {(left + right) // 2} {middle_row} grip {fl + 30} {middle_row}")
    return 0


def chroma(path):
    width, height, pixels = read_ppm(path)
    most = max(max(pixels[i:i + 3]) - min(pixels[i:i + 3]) for i in range(0, 3 * width * height, 3))
    print(100 * most // 255)
    return 0


def colour(path, x, y):
    width, _, pixels = read_ppm(path)
    print("%02x%02x%02x" % pixel(pixels, width, int(x), int(y)))
    return 0


sys.exit({"buttons": buttons, "detail": detail, "titlebar": titlebar, "colour": colour, "chroma": chroma}[sys.argv[1]](*sys.argv[2:]))
