#!/usr/bin/env python3
"""Draws the program's icons from simple vector shapes and writes them as .ico files.

Each icon is described on a 16 x 16 grid and rendered separately at every size the program
uses, with edges snapped to that size's pixel grid and anti-aliased by signed distances, so
that the small sizes stay crisp and the large ones smooth. Standard library only.

Usage: make_icons.py OUTPUT_FOLDER
Writes tree_icon_0.ico .. tree_icon_11.ico (the macro tree's row icons, image index = number),
tavolix.ico (the application icon) and the hotkey edit's pictures hk_delicon.ico (clear),
hk_delicon_white.ico (clear, on a dark theme) and hk_warnicon.ico (a combination that is not
allowed), the tray's state icons tray_icon_0.ico .. tray_icon_3.ico (idle, recording, playing,
paused) and the tray menu's images menu_icon_0.ico .. menu_icon_2.ico (play, record, stop).
"""
import math
import os
import struct
import sys

TREE_SIZES = [64, 48, 40, 32, 24, 20, 16]
APP_SIZES = [256, 64, 48, 40, 32, 24, 20, 16]
SMALL_SIZES = [32, 24, 20, 16]
TRAY_SIZES = [64, 48, 40, 32, 24, 20, 16]


def hexcolour(text, alpha=255):
    text = text.lstrip("#")
    return (int(text[0:2], 16), int(text[2:4], 16), int(text[4:6], 16), alpha)


# --- signed distance shapes on the 16-unit grid (negative inside) ------------------------------

class Shape:
    def __init__(self, sdf, box):
        self.sdf = sdf      # (x, y) -> distance in grid units
        self.box = box      # (x0, y0, x1, y1) in grid units, for culling

    def __and__(self, other):
        return Shape(lambda x, y: max(self.sdf(x, y), other.sdf(x, y)), self.box)

    def __sub__(self, other):
        return Shape(lambda x, y: max(self.sdf(x, y), -other.sdf(x, y)), self.box)

    def __or__(self, other):
        b = (min(self.box[0], other.box[0]), min(self.box[1], other.box[1]),
             max(self.box[2], other.box[2]), max(self.box[3], other.box[3]))
        return Shape(lambda x, y: min(self.sdf(x, y), other.sdf(x, y)), b)


def rounded_rect(x0, y0, x1, y1, r=0.0):
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2, (y1 - y0) / 2
    r = min(r, hx, hy)

    def sdf(x, y):
        qx = abs(x - cx) - hx + r
        qy = abs(y - cy) - hy + r
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - r
    return Shape(sdf, (x0, y0, x1, y1))


def circle(cx, cy, r):
    return Shape(lambda x, y: math.hypot(x - cx, y - cy) - r, (cx - r, cy - r, cx + r, cy + r))


def ring(cx, cy, r, width):
    return Shape(lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - width / 2,
                 (cx - r - width, cy - r - width, cx + r + width, cy + r + width))


def segment(ax, ay, bx, by, width):
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy or 1e-9

    def sdf(x, y):
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length2))
        return math.hypot(x - ax - t * dx, y - ay - t * dy) - width / 2
    w = width
    return Shape(sdf, (min(ax, bx) - w, min(ay, by) - w, max(ax, bx) + w, max(ay, by) + w))


def polygon(points):
    n = len(points)

    def sdf(x, y):
        d = float("inf")
        inside = False
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[(i + 1) % n]
            ex, ey = bx - ax, by - ay
            l2 = ex * ex + ey * ey or 1e-9
            t = max(0.0, min(1.0, ((x - ax) * ex + (y - ay) * ey) / l2))
            d = min(d, math.hypot(x - ax - t * ex, y - ay - t * ey))
            if (ay > y) != (by > y) and x < ax + (y - ay) * ex / (ey or 1e-9):
                inside = not inside
        return -d if inside else d
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return Shape(sdf, (min(xs), min(ys), max(xs), max(ys)))


def outline(shape, width):
    """The band of `width` around a shape's edge."""
    w = width
    return Shape(lambda x, y: abs(shape.sdf(x, y)) - w / 2,
                 (shape.box[0] - w, shape.box[1] - w, shape.box[2] + w, shape.box[3] + w))


# --- rendering ---------------------------------------------------------------------------------

def render(layers, size):
    """layers: [(shape, (r, g, b, a))], painted in order. Returns rows of premultiplied RGBA."""
    scale = size / 16.0
    pixels = [[0.0, 0.0, 0.0, 0.0] for _ in range(size * size)]
    for shape, colour in layers:
        r, g, b, a = (c / 255.0 for c in colour)
        x0 = max(0, int(math.floor(shape.box[0] * scale)) - 2)
        y0 = max(0, int(math.floor(shape.box[1] * scale)) - 2)
        x1 = min(size, int(math.ceil(shape.box[2] * scale)) + 2)
        y1 = min(size, int(math.ceil(shape.box[3] * scale)) + 2)
        for py in range(y0, y1):
            gy = (py + 0.5) / scale
            row = py * size
            for px in range(x0, x1):
                d = shape.sdf((px + 0.5) / scale, gy) * scale   # distance in pixels
                cover = 0.5 - d
                if cover <= 0.0:
                    continue
                if cover > 1.0:
                    cover = 1.0
                alpha = a * cover
                p = pixels[row + px]
                keep = 1.0 - alpha
                p[0] = r * alpha + p[0] * keep
                p[1] = g * alpha + p[1] * keep
                p[2] = b * alpha + p[2] * keep
                p[3] = alpha + p[3] * keep
    return pixels


def snap(v, size):
    """A grid coordinate moved onto the nearest pixel edge of this size."""
    return round(v * size / 16.0) * 16.0 / size


def line_width(units, size):
    """A stroke width in grid units that is a whole number of pixels (at least one)."""
    pixels = max(1, round(units * size / 16.0))
    return pixels * 16.0 / size


def centre(v, width, size):
    """A stroke centre that puts a stroke of `width` exactly on pixels."""
    pixels = round(width * size / 16.0)
    edge = snap(v - width / 2, size)
    return edge + pixels * 8.0 / size


# --- the icons ---------------------------------------------------------------------------------

INK = hexcolour("#3A3F47")
PAPER = hexcolour("#FBFBFC")
LEFT = hexcolour("#E0443E")      # the playback feedback's colours: left red,
RIGHT = hexcolour("#2EA44F")     # right green,
MIDDLE = hexcolour("#2F6FDE")    # middle blue,
EXTRA = hexcolour("#F2A800")     # extra buttons yellow
BLUE = hexcolour("#2F6FDE")


def mouse(size, highlight=None, wheel=False, side=False):
    s = lambda v: snap(v, size)
    w = line_width(1.0, size)
    shift = 2.0 if side else 0.0   # room on the left for the side buttons
    x0, x1, y0, y1 = s(3.5 + shift), s(12.5 + shift), s(1), s(15)
    body = rounded_rect(x0, y0, x1, y1, 4.2)
    split_y = s(7)
    mid_x = centre(8 + shift, w, size)
    layers = [(body, PAPER)]
    if highlight == "left":
        layers.append((body & rounded_rect(x0 - 1, y0 - 1, mid_x, split_y), LEFT))
    elif highlight == "right":
        layers.append((body & rounded_rect(mid_x, y0 - 1, x1 + 1, split_y), RIGHT))
    layers.append((outline(body, w), INK))
    layers.append((segment(x0, centre(7, w, size), x1, centre(7, w, size), w), INK))
    layers.append((segment(mid_x, y0, mid_x, split_y, w), INK))
    if highlight == "middle" or wheel:
        wheel_shape = rounded_rect(s(6.5), s(2.5), s(9.5), s(6.5), 1.4)
        layers.append((wheel_shape, MIDDLE))
        layers.append((outline(wheel_shape, line_width(0.8, size)), INK))
    if side:
        for top in (7.5, 11):
            button = rounded_rect(s(0.5), s(top), s(6.5), s(top + 3), 1.0)
            layers.append((button, EXTRA))
            layers.append((outline(button, line_width(0.7, size)), INK))
        # The body's edge over the buttons' inner ends.
        layers.append((outline(body, w), INK))
    return layers


def icon_focus_window(size):
    s = lambda v: snap(v, size)
    w = line_width(1.0, size)
    frame = rounded_rect(s(1), s(2), s(15), s(14), 1.2)
    title = rounded_rect(s(1), s(2), s(15), s(5.5), 1.2) | rounded_rect(s(1), s(4), s(15), s(5.5))
    layers = [(frame, PAPER), (frame & title, BLUE), (outline(frame, w), hexcolour("#23508F"))]
    # Close box and a highlighted area inside: the window that comes to the front.
    layers.append((rounded_rect(s(11.5), s(3), s(13.5), s(4.5), 0.3), PAPER))
    layers.append((rounded_rect(s(3.5), s(7.5), s(12.5), s(11.5), 0.8), hexcolour("#CFE0FA")))
    return layers


def icon_sleep(size):
    w = line_width(1.4, size)
    hand = line_width(1.2, size)
    face = circle(8, 8.5, 6.6)
    return [
        (face, hexcolour("#FFF3D6")),
        (outline(face, w), hexcolour("#C97A00")),
        (segment(8, 8.5, 8, 4.6, hand), INK),
        (segment(8, 8.5, 11, 10, hand), INK),
        (circle(8, 8.5, 1.1), INK),
        (segment(3.6, 1.4, 5.2, 2.6, line_width(1.2, size)), hexcolour("#C97A00")),
        (segment(12.4, 1.4, 10.8, 2.6, line_width(1.2, size)), hexcolour("#C97A00")),
    ]


def icon_key(size):
    s = lambda v: snap(v, size)
    cap = rounded_rect(s(1.5), s(2.5), s(14.5), s(13.5), 2.2)
    top = rounded_rect(s(3.5), s(3.5), s(12.5), s(10.5), 1.6)
    return [(cap, hexcolour("#D9DCE1")), (outline(cap, line_width(1.0, size)), INK),
            (top, PAPER), (rounded_rect(s(6), s(6.5), s(10), s(7.5)), INK)]


def icon_move(size):
    arrow = polygon([(6, 1), (6, 13.5), (8.9, 10.8), (11, 15.2), (13.1, 14.2), (11.1, 9.9),
                     (15, 9.9)])
    w = line_width(1.4, size)
    trail = []
    for y, x0 in ((5, 1.0), (8, 0.5), (11, 1.5)):
        yc = centre(y, w, size)
        trail.append((segment(x0 + 0.7, yc, 4.3, yc, w), BLUE))
    return trail + [(arrow, INK), (outline(arrow, line_width(0.9, size)), PAPER),
                    (outline(arrow, line_width(0.5, size)) , INK)]


def icon_wheel(size):
    s = lambda v: snap(v, size)
    wheel = rounded_rect(s(5.5), s(3.5), s(10.5), s(12.5), 2.4)
    w = line_width(1.0, size)
    layers = [(wheel, hexcolour("#D6E3FA")), (outline(wheel, w), INK)]
    for y in (6, 8, 10):
        yc = centre(y, w, size)
        layers.append((segment(s(6.8), yc, s(9.2), yc, w), MIDDLE))
    layers.append((polygon([(8, 0.2), (11.2, 3.0), (4.8, 3.0)]), MIDDLE))
    layers.append((polygon([(8, 15.8), (11.2, 13.0), (4.8, 13.0)]), MIDDLE))
    return layers


def icon_pixel(size):
    w = line_width(1.2, size)
    c = centre(8, w, size)
    return [(ring(c, c, 5.2, w), LEFT),
            (segment(c, 0.8, c, 5.0, w), INK), (segment(c, 11.0, c, 15.2, w), INK),
            (segment(0.8, c, 5.0, c, w), INK), (segment(11.0, c, 15.2, c, w), INK),
            (circle(c, c, 1.2), LEFT)]


def icon_text(size):
    s = lambda v: snap(v, size)
    return [(rounded_rect(s(2.5), s(2), s(13.5), s(4.5)), INK),
            (rounded_rect(s(6.5), s(2), s(9.5), s(14)), INK),
            (rounded_rect(s(5), s(12), s(11), s(14)), INK)]


def icon_action(size):
    dot = circle(8, 8, 5.5)
    return [(dot, hexcolour("#DDF2E3")), (outline(dot, line_width(1.2, size)), RIGHT),
            (polygon([(6.5, 5), (11.5, 8), (6.5, 11)]), RIGHT)]


TREE_ICONS = [
    icon_focus_window,                          # 0 focus window
    icon_sleep,                                 # 1 sleep
    icon_key,                                   # 2 (key actions; no row shows it)
    icon_move,                                  # 3 mouse move
    lambda s: mouse(s, "left"),                 # 4 left button
    lambda s: mouse(s, "middle"),               # 5 middle button
    lambda s: mouse(s, "right"),                # 6 right button
    lambda s: mouse(s, side=True),              # 7 extra buttons
    icon_wheel,                                 # 8 wheel
    icon_pixel,                                 # 9 (pixel wait; no row shows it)
    icon_text,                                  # 10 (text; no row shows it)
    icon_action,                                # 11 (no row shows it)
]


def app_icon(size):
    s = lambda v: snap(v, size)
    tile = rounded_rect(s(0.5), s(0.5), s(15.5), s(15.5), 3.2)
    arrow = polygon([(4.2, 2.6), (4.2, 12.6), (6.6, 10.4), (8.3, 14.0), (10.0, 13.2),
                     (8.4, 9.7), (11.6, 9.7)])
    dot = circle(11.6, 4.4, 2.4)
    return [(tile, hexcolour("#2F6FDE")), (outline(tile, line_width(0.6, size)), hexcolour("#1F4FA8")),
            (arrow, PAPER), (outline(arrow, line_width(0.5, size)), hexcolour("#1F4FA8")),
            (dot, LEFT), (outline(dot, line_width(0.6, size)), PAPER)]


def hk_clear(size, colour):
    w = line_width(1.6, size)
    return [(segment(4.5, 4.5, 11.5, 11.5, w), colour), (segment(11.5, 4.5, 4.5, 11.5, w), colour)]


def hk_warn(size):
    s = lambda v: snap(v, size)
    triangle = polygon([(8, 1.2), (15.2, 14.4), (0.8, 14.4)])
    w = line_width(1.6, size)
    c = centre(8, w, size)
    return [(triangle, hexcolour("#F2B200")), (outline(triangle, line_width(0.8, size)), hexcolour("#9A6A00")),
            (segment(c, s(5.5), c, s(9.8), w), INK), (circle(c, 12.0, w * 0.6), INK)]


SMALL_ICONS = {
    "hk_delicon": lambda s: hk_clear(s, hexcolour("#5A6069")),
    "hk_delicon_white": lambda s: hk_clear(s, hexcolour("#F2F3F5")),
    "hk_warnicon": hk_warn,
}


def tray_tile(size, fill, edge):
    s = lambda v: snap(v, size)
    tile = rounded_rect(s(0.5), s(0.5), s(15.5), s(15.5), 3.2)
    return [(tile, hexcolour(fill)), (outline(tile, line_width(0.6, size)), hexcolour(edge))]


def tray_pointer(size):
    arrow = polygon([(4.2, 2.6), (4.2, 12.6), (6.6, 10.4), (8.3, 14.0), (10.0, 13.2),
                     (8.4, 9.7), (11.6, 9.7)])
    return [(arrow, PAPER), (outline(arrow, line_width(0.5, size)), hexcolour("#1F4FA8"))]


def tray_idle(size):
    return tray_tile(size, "#2F6FDE", "#1F4FA8") + tray_pointer(size)


def tray_recording(size):
    # The idle picture with a large record dot; the two alternate while recording.
    dot = circle(10.8, 10.8, 4.4)
    return tray_idle(size) + [(dot, LEFT), (outline(dot, line_width(0.9, size)), PAPER)]


def tray_playing(size):
    return tray_tile(size, "#2EA44F", "#1E7A39") + [
        (polygon([(5.2, 3.4), (12.8, 8.0), (5.2, 12.6)]), PAPER)]


def tray_paused(size):
    s = lambda v: snap(v, size)
    return tray_tile(size, "#D98E00", "#9A6A00") + [
        (rounded_rect(s(4.5), s(3.5), s(7), s(12.5), 0.6), PAPER),
        (rounded_rect(s(9), s(3.5), s(11.5), s(12.5), 0.6), PAPER)]


def menu_play(size):
    triangle = polygon([(4, 2.2), (13.5, 8), (4, 13.8)])
    return [(triangle, RIGHT), (outline(triangle, line_width(0.7, size)), hexcolour("#1E7A39"))]


def menu_record(size):
    dot = circle(8, 8, 5.0)
    return [(dot, LEFT), (outline(dot, line_width(0.7, size)), hexcolour("#A8302B"))]


def menu_stop(size):
    s = lambda v: snap(v, size)
    square = rounded_rect(s(3), s(3), s(13), s(13), 1.2)
    return [(square, hexcolour("#5A6069")), (outline(square, line_width(0.7, size)), INK)]


TRAY_ICONS = [tray_idle, tray_recording, tray_playing, tray_paused]
MENU_ICONS = [menu_play, menu_record, menu_stop]


# --- .ico files --------------------------------------------------------------------------------

def bmp_entry(pixels, size):
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    rows = []
    for y in range(size - 1, -1, -1):   # bottom-up
        row = bytearray()
        for x in range(size):
            r, g, b, a = pixels[y * size + x]
            if a > 0:
                # Stored straight (not premultiplied), as icons expect.
                r, g, b = r / a, g / a, b / a
            row += bytes((round(min(b, 1) * 255), round(min(g, 1) * 255),
                          round(min(r, 1) * 255), round(min(a, 1) * 255)))
        rows.append(bytes(row))
    mask_row = ((size + 31) // 32) * 4
    mask = bytes(mask_row * size)   # all shown: the alpha channel decides
    return header + b"".join(rows) + mask


def write_ico(path, images):
    count = len(images)
    out = bytearray(struct.pack("<HHH", 0, 1, count))
    offset = 6 + 16 * count
    blobs = []
    for size, data in images:
        dim = 0 if size >= 256 else size
        out += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
        blobs.append(data)
    for blob in blobs:
        out += blob
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(out)
    os.replace(tmp, path)


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for index, draw in enumerate(TREE_ICONS):
        images = [(size, bmp_entry(render(draw(size), size), size)) for size in TREE_SIZES]
        write_ico(os.path.join(folder, "tree_icon_%d.ico" % index), images)
    images = [(size, bmp_entry(render(app_icon(size), size), size)) for size in APP_SIZES]
    write_ico(os.path.join(folder, "tavolix.ico"), images)
    for prefix, drawings in (("tray_icon_", TRAY_ICONS), ("menu_icon_", MENU_ICONS)):
        for index, draw in enumerate(drawings):
            images = [(size, bmp_entry(render(draw(size), size), size)) for size in TRAY_SIZES]
            write_ico(os.path.join(folder, "%s%d.ico" % (prefix, index)), images)
    for name, draw in SMALL_ICONS.items():
        images = [(size, bmp_entry(render(draw(size), size), size)) for size in SMALL_SIZES]
        write_ico(os.path.join(folder, name + ".ico"), images)
    return 0


if __name__ == "__main__":
    sys.exit(main())
