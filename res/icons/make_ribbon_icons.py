#!/usr/bin/env python3
"""Draws the command bar's button pictures with the shapes of make_icons.py.

Every picture is drawn on the 16 x 16 grid and rendered at each size the bar uses (16, 20, 24
and 32 px for small buttons, 32, 40, 48 and 64 px for large ones at 96 to 192 dpi), so that
edges sit on whole pixels at each size. Standard library only.

Usage: make_ribbon_icons.py OUTPUT_FOLDER
Writes ribbon_<name>.ico for every name in ICONS.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_icons import (INK, PAPER, LEFT, RIGHT, BLUE, EXTRA, hexcolour, rounded_rect, circle,  # noqa: E402
                        ring, segment, polygon, outline, render, snap, line_width, centre,
                        bmp_entry, write_ico, mouse, icon_focus_window, icon_sleep, icon_key,
                        icon_move, icon_wheel, icon_pixel, icon_text)

SIZES = [64, 48, 40, 32, 24, 20, 16]
GREEN_EDGE = hexcolour("#1E7A39")
RED_EDGE = hexcolour("#A8302B")
GREY = hexcolour("#5A6069")
LIGHT_BLUE = hexcolour("#D6E3FA")
BLUE_EDGE = hexcolour("#23508F")
FOLDER = hexcolour("#F2C14E")
FOLDER_EDGE = hexcolour("#B7862A")


def page(size, fold=True):
    s = lambda v: snap(v, size)
    body = polygon([(s(3), s(1)), (s(10), s(1)), (s(13), s(4)), (s(13), s(15)), (s(3), s(15))])
    layers = [(body, PAPER), (outline(body, line_width(0.9, size)), INK)]
    if fold:
        layers.append((polygon([(s(10), s(1)), (s(10), s(4)), (s(13), s(4))]), hexcolour("#C9CED6")))
    return layers


def badge_plus(size, cx, cy, colour=RIGHT, edge=GREEN_EDGE):
    dot = circle(cx, cy, 3.4)
    w = line_width(1.2, size)
    return [(dot, colour), (outline(dot, line_width(0.6, size)), edge),
            (segment(cx - 1.8, cy, cx + 1.8, cy, w), PAPER), (segment(cx, cy - 1.8, cx, cy + 1.8, w), PAPER)]


def arrow_right(x0, x1, y, size, colour):
    w = line_width(1.4, size)
    return [(segment(x0, y, x1 - 1.2, y, w), colour),
            (polygon([(x1, y), (x1 - 3.0, y - 2.6), (x1 - 3.0, y + 2.6)]), colour)]


def icon_new(size):
    return page(size) + badge_plus(size, 11.6, 11.6)


def folder(size):
    s = lambda v: snap(v, size)
    back = polygon([(s(1), s(3)), (s(6), s(3)), (s(7.5), s(4.5)), (s(15), s(4.5)), (s(15), s(14)), (s(1), s(14))])
    front = polygon([(s(1), s(14)), (s(3.2), s(7)), (s(16), s(7)), (s(13.8), s(14))])
    return [(back, hexcolour("#E0A93A")), (outline(back, line_width(0.8, size)), FOLDER_EDGE),
            (front, FOLDER), (outline(front, line_width(0.8, size)), FOLDER_EDGE)]


def floppy(size):
    s = lambda v: snap(v, size)
    body = rounded_rect(s(1.5), s(1.5), s(14.5), s(14.5), 1.2)
    return [(body, BLUE), (outline(body, line_width(0.8, size)), BLUE_EDGE),
            (rounded_rect(s(4), s(1.5), s(12), s(6)), PAPER),
            (rounded_rect(s(9.5), s(2.5), s(11), s(5)), BLUE),
            (rounded_rect(s(3.5), s(8.5), s(12.5), s(14.5), 0.5), hexcolour("#E8EEF9"))]


def icon_saveas(size):
    return floppy(size) + [(segment(7, 14.5, 14.8, 6.7, line_width(1.8, size)), EXTRA),
                           (polygon([(6, 15.6), (6.4, 13.2), (8.4, 15.2)]), INK)]


def icon_import(size):
    return page(size) + arrow_right(0.5, 9.5, 9, size, BLUE)


def icon_transfer(size):
    s = lambda v: snap(v, size)
    a = rounded_rect(s(0.5), s(2), s(7.5), s(9), 1.0)
    b = rounded_rect(s(8.5), s(7), s(15.5), s(14), 1.0)
    return [(a, LIGHT_BLUE), (outline(a, line_width(0.8, size)), BLUE_EDGE),
            (b, hexcolour("#DDF2E3")), (outline(b, line_width(0.8, size)), GREEN_EDGE)] + \
        arrow_right(4, 13.5, centre(4.5, line_width(1.4, size), size), size, RIGHT)


def record_dot(size, cx=8, cy=8, r=5.6):
    dot = circle(cx, cy, r)
    return [(dot, LEFT), (outline(dot, line_width(0.8, size)), RED_EDGE)]


def icon_record(size):
    ring_shape = ring(8, 8, 6.9, line_width(0.9, size))
    return [(ring_shape, hexcolour("#E9A3A0"))] + record_dot(size, r=5.2)


def icon_rec_append(size):
    s = lambda v: snap(v, size)
    w = line_width(1.2, size)
    lines = [(segment(s(1), centre(y, w, size), s(9), centre(y, w, size), w), GREY) for y in (3, 6.5)]
    return lines + record_dot(size, 10.5, 11, 4.2)


def icon_rec_insert(size):
    s = lambda v: snap(v, size)
    w = line_width(1.2, size)
    lines = [(segment(s(7), centre(y, w, size), s(15), centre(y, w, size), w), GREY) for y in (2.5, 13.5)]
    return lines + record_dot(size, 5.2, 8, 4.2) + [
        (polygon([(10, 8), (14.5, 5.4), (14.5, 10.6)]), RED_EDGE)]


def play_triangle(size, x0=3.5, x1=13.5, top=2.0, bottom=14.0):
    tri = polygon([(x0, top), (x1, (top + bottom) / 2), (x0, bottom)])
    return [(tri, RIGHT), (outline(tri, line_width(0.8, size)), GREEN_EDGE)]


def icon_play(size):
    return play_triangle(size)


def bar(size, x0, x1):
    s = lambda v: snap(v, size)
    return (rounded_rect(s(x0), s(2.5), s(x1), s(13.5), 0.4), INK)


def icon_play_from(size):
    return [bar(size, 2, 4)] + play_triangle(size, 6, 15, 2.5, 13.5)


def icon_play_to(size):
    return play_triangle(size, 1.5, 10.5, 2.5, 13.5) + [bar(size, 12, 14)]


def icon_play_sel(size):
    s = lambda v: snap(v, size)
    sel = rounded_rect(s(0.5), s(3.5), s(15.5), s(12.5), 1.2)
    return [(sel, LIGHT_BLUE), (outline(sel, line_width(0.8, size)), BLUE)] + play_triangle(size, 5, 12, 4.8, 11.2)


def icon_pause(size):
    s = lambda v: snap(v, size)
    a = rounded_rect(s(3.5), s(2.5), s(7), s(13.5), 0.6)
    b = rounded_rect(s(9), s(2.5), s(12.5), s(13.5), 0.6)
    edge = hexcolour("#9A6A00")
    return [(a, hexcolour("#F2A800")), (outline(a, line_width(0.7, size)), edge),
            (b, hexcolour("#F2A800")), (outline(b, line_width(0.7, size)), edge)]


def icon_stop(size):
    s = lambda v: snap(v, size)
    square = rounded_rect(s(3), s(3), s(13), s(13), 1.2)
    return [(square, GREY), (outline(square, line_width(0.7, size)), INK)]


def cross(size, cx, cy, r, colour):
    w = line_width(2.0, size)
    return [(segment(cx - r, cy - r, cx + r, cy + r, w), colour), (segment(cx + r, cy - r, cx - r, cy + r, w), colour)]


def icon_delete(size):
    return cross(size, 8, 8, 5, LEFT)


def icon_edit(size):
    s = lambda v: snap(v, size)
    w = line_width(1.0, size)
    layers = page(size)
    for y in (5.5, 8, 10.5):
        layers.append((segment(s(5), centre(y, w, size), s(10), centre(y, w, size), w), hexcolour("#9AA2AD")))
    pencil = polygon([(7.2, 15.4), (7.8, 12.6), (14.2, 6.2), (16.0, 8.0), (9.6, 14.4)])
    return layers + [(pencil, EXTRA), (outline(pencil, line_width(0.6, size)), hexcolour("#9A6A00")),
                     (polygon([(7.2, 15.4), (7.6, 13.4), (8.8, 14.6)]), INK)]


def list_lines(size, ys, x0=1.5, x1=14.5, colour=GREY):
    w = line_width(1.4, size)
    return [(segment(snap(x0, size), centre(y, w, size), snap(x1, size), centre(y, w, size), w), colour) for y in ys]


def icon_insert(size):
    return list_lines(size, (2.5, 13.5)) + [(polygon([(1, 5.5), (5, 8), (1, 10.5)]), BLUE)] + \
        list_lines(size, (8,), 6.5, 14.5, BLUE)


def icon_optimize(size):
    spark = polygon([(8, 0.8), (9.6, 6.4), (15.2, 8), (9.6, 9.6), (8, 15.2), (6.4, 9.6), (0.8, 8), (6.4, 6.4)])
    small = polygon([(13, 1), (13.7, 2.8), (15.5, 3.5), (13.7, 4.2), (13, 6), (12.3, 4.2), (10.5, 3.5), (12.3, 2.8)])
    return [(spark, EXTRA), (outline(spark, line_width(0.6, size)), hexcolour("#9A6A00")), (small, BLUE)]


def icon_find(size):
    lens = circle(6.5, 6.5, 4.6)
    return [(lens, hexcolour("#E8F0FC")), (outline(lens, line_width(1.4, size)), INK),
            (segment(10, 10, 14.6, 14.6, line_width(2.2, size)), INK)]


def icon_combine_click(size):
    return [(segment(1.5, 4, 6, 8, line_width(1.2, size)), GREY), (segment(1.5, 12, 6, 8, line_width(1.2, size)), GREY)] + \
        [(l[0], l[1]) for l in mouse_small(size, 6.5)]


def mouse_small(size, shift):
    s = lambda v: snap(v, size)
    body = rounded_rect(s(shift), s(2.5), s(shift + 8.5), s(14.5), 3.6)
    mid = centre(shift + 4.25, line_width(0.9, size), size)
    return [(body, PAPER), (body & rounded_rect(s(shift) - 1, s(2.5) - 1, mid, s(7.5)), LEFT),
            (outline(body, line_width(0.9, size)), INK),
            (segment(s(shift), s(7.5), s(shift + 8.5), s(7.5), line_width(0.9, size)), INK),
            (segment(mid, s(2.5), mid, s(7.5), line_width(0.9, size)), INK)]


def icon_combine_press(size):
    s = lambda v: snap(v, size)
    w = line_width(1.2, size)
    return [(segment(3, 1.5, 3, 6, w), GREY), (polygon([(3, 8.6), (0.8, 5.6), (5.2, 5.6)]), GREY)] + mouse_small(size, 6.5)


def doc_sheet(size, x, y, fill):
    s = lambda v: snap(v, size)
    r = rounded_rect(s(x), s(y), s(x + 8.5), s(y + 10.5), 0.6)
    return [(r, fill), (outline(r, line_width(0.8, size)), INK)]


def icon_copy(size):
    return doc_sheet(size, 1.5, 1, hexcolour("#E3E7ED")) + doc_sheet(size, 6, 4.5, PAPER)


def icon_cut(size):
    w = line_width(1.2, size)
    return [(segment(4.5, 1, 10.5, 10, w), INK), (segment(11.5, 1, 5.5, 10, w), INK),
            (ring(4.2, 12.3, 2.3, line_width(1.2, size)), LEFT), (ring(11.8, 12.3, 2.3, line_width(1.2, size)), LEFT)]


def icon_paste(size):
    s = lambda v: snap(v, size)
    board = rounded_rect(s(1.5), s(2), s(12), s(15), 1.0)
    clip = rounded_rect(s(4.5), s(0.5), s(9), s(3.5), 0.6)
    return [(board, hexcolour("#C89B5B")), (outline(board, line_width(0.8, size)), hexcolour("#7A5A2A")),
            (clip, GREY)] + doc_sheet(size, 7, 5, PAPER)


def icon_select_all(size):
    s = lambda v: snap(v, size)
    box = rounded_rect(s(1.5), s(1.5), s(14.5), s(14.5), 1.0)
    return [(box, LIGHT_BLUE), (outline(box, line_width(0.9, size)), BLUE)] + list_lines(size, (5, 8, 11), 4, 12, BLUE_EDGE)


def help_circle(size):
    dot = circle(8, 8, 7.0)
    w = line_width(1.6, size)
    hook = ring(8, 6.2, 2.4, w) & rounded_rect(3, 2, 13, 7.2)
    return [(dot, BLUE), (outline(dot, line_width(0.6, size)), BLUE_EDGE), (hook, PAPER),
            (segment(10.2, 7.0, 8, 9.0, w), PAPER), (segment(8, 9.0, 8, 10.0, w), PAPER), (circle(8, 12.4, 1.1), PAPER)]


def icon_about(size):
    dot = circle(8, 8, 7.0)
    w = line_width(1.8, size)
    return [(dot, BLUE), (outline(dot, line_width(0.6, size)), BLUE_EDGE),
            (circle(8, 4.4, 1.2), PAPER), (segment(8, 7.2, 8, 12.2, w), PAPER)]


def icon_wizard(size):
    star = polygon([(11.5, 0.6), (12.5, 3.3), (15.4, 3.5), (13.1, 5.3), (13.9, 8.1), (11.5, 6.5), (9.1, 8.1), (9.9, 5.3), (7.6, 3.5), (10.5, 3.3)])
    return [(segment(1.5, 14.5, 9.5, 6.5, line_width(1.8, size)), INK), (segment(1.5, 14.5, 3.2, 12.8, line_width(1.8, size)), PAPER),
            (star, EXTRA), (outline(star, line_width(0.5, size)), hexcolour("#9A6A00"))]


def icon_update(size):
    w = line_width(1.6, size)
    arc = ring(8, 8, 5.6, w) & (rounded_rect(0, 0, 16, 7) | rounded_rect(0, 0, 7, 16))
    arc2 = ring(8, 8, 5.6, w) & rounded_rect(9, 9, 16, 16)
    return [(arc, RIGHT), (polygon([(9.0, 0.3), (12.6, 2.4), (9.0, 5.0)]), RIGHT), (arc2, RIGHT),
            (polygon([(7.0, 15.7), (3.4, 13.6), (7.0, 11.0)]), RIGHT)]


def icon_settings(size):
    import math
    teeth = []
    for k in range(8):
        a = k * math.pi / 4
        teeth.append((8 + 5.4 * math.cos(a - 0.22), 8 + 5.4 * math.sin(a - 0.22)))
        teeth.append((8 + 7.4 * math.cos(a - 0.16), 8 + 7.4 * math.sin(a - 0.16)))
        teeth.append((8 + 7.4 * math.cos(a + 0.16), 8 + 7.4 * math.sin(a + 0.16)))
        teeth.append((8 + 5.4 * math.cos(a + 0.22), 8 + 5.4 * math.sin(a + 0.22)))
    gear = polygon(teeth) | circle(8, 8, 5.6)
    return [(gear, hexcolour("#8A929E")), (outline(gear, line_width(0.7, size)), INK),
            (circle(8, 8, 2.3), PAPER), (outline(circle(8, 8, 2.3), line_width(0.7, size)), INK)]


def icon_pin(size):
    head = rounded_rect(4.5, 1, 11.5, 3.2, 0.8) | polygon([(5.8, 3), (10.2, 3), (11.2, 9), (4.8, 9)])
    return [(head, LEFT), (outline(head, line_width(0.7, size)), RED_EDGE),
            (segment(8, 9, 8, 15, line_width(1.2, size)), INK)]


def icon_feedback(size):
    bubble = rounded_rect(1, 1.5, 15, 11.5, 2.5) | polygon([(4, 10), (8, 10), (3.5, 15)])
    w = line_width(1.1, size)
    return [(bubble, hexcolour("#DDF2E3")), (outline(bubble, line_width(0.9, size)), GREEN_EDGE),
            (segment(4.5, 5, 11.5, 5, w), GREEN_EDGE), (segment(4.5, 8, 9.5, 8, w), GREEN_EDGE)]


def letter_tile(size, colour, edge, glyph):
    s = lambda v: snap(v, size)
    tile = rounded_rect(s(1), s(1), s(15), s(15), 3)
    return [(tile, colour), (outline(tile, line_width(0.5, size)), edge)] + glyph(size)


def icon_facebook(size):
    w = line_width(2.0, size)
    return letter_tile(size, hexcolour("#3B5B98"), hexcolour("#2B4272"),
                       lambda s: [(segment(9.6, 15, 9.6, 6.4, w), PAPER), (ring(12.2, 6.4, 2.6, w) & rounded_rect(9, 2, 12.3, 6.5), PAPER),
                                  (segment(7, 9, 12.4, 9, line_width(1.6, size)), PAPER)])


def icon_twitter(size):
    bird = circle(8.5, 9, 4.2) | polygon([(3, 6), (8, 9.5), (5, 12.5), (1.8, 11)]) | circle(11.5, 6.2, 2.3) | polygon([(13, 5), (15.6, 4.2), (13.6, 7)])
    return letter_tile(size, hexcolour("#1DA1F2"), hexcolour("#137CBD"), lambda s: [(bird, PAPER)])


def icon_wantmore(size):
    heart_shape = circle(5.4, 6, 3.6) | circle(10.6, 6, 3.6) | polygon([(2.0, 7.4), (14.0, 7.4), (8, 14.5)])
    return [(heart_shape, LEFT), (outline(heart_shape, line_width(0.7, size)), RED_EDGE)] + badge_plus(size, 12.4, 12.4, BLUE, BLUE_EDGE)


def icon_filter(size):
    funnel = polygon([(1.5, 2), (14.5, 2), (9.5, 8.5), (9.5, 14.5), (6.5, 12.8), (6.5, 8.5)])
    return [(funnel, LIGHT_BLUE), (outline(funnel, line_width(0.9, size)), BLUE_EDGE)]


ICONS = {
    "new": icon_new,
    "open": folder,
    "save": floppy,
    "saveas": icon_saveas,
    "import": icon_import,
    "transfer": icon_transfer,
    "record": icon_record,
    "recappend": icon_rec_append,
    "recinsert": icon_rec_insert,
    "play": icon_play,
    "playfrom": icon_play_from,
    "playsel": icon_play_sel,
    "playto": icon_play_to,
    "pause": icon_pause,
    "stop": icon_stop,
    "delete": icon_delete,
    "edit": icon_edit,
    "insert": icon_insert,
    "optimize": icon_optimize,
    "find": icon_find,
    "combineclick": icon_combine_click,
    "combinepress": icon_combine_press,
    "click": lambda s: mouse(s, "left"),
    "wheel": icon_wheel,
    "move": icon_move,
    "key": icon_key,
    "text": icon_text,
    "sleep": icon_sleep,
    "focus": icon_focus_window,
    "pixel": icon_pixel,
    "paste": icon_paste,
    "cut": icon_cut,
    "copy": icon_copy,
    "selectall": icon_select_all,
    "help": help_circle,
    "wizard": icon_wizard,
    "about": icon_about,
    "update": icon_update,
    "settings": icon_settings,
    "pin": icon_pin,
    "feedback": icon_feedback,
    "facebook": icon_facebook,
    "twitter": icon_twitter,
    "wantmore": icon_wantmore,
    "filter": icon_filter,
}


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    folder_path = sys.argv[1]
    os.makedirs(folder_path, exist_ok=True)
    for name, draw in ICONS.items():
        images = [(size, bmp_entry(render(draw(size), size), size)) for size in SIZES]
        write_ico(os.path.join(folder_path, "ribbon_%s.ico" % name), images)
    return 0


if __name__ == "__main__":
    sys.exit(main())
