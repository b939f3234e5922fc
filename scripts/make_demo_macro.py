#!/usr/bin/env python3
"""Writes a small macro file with every kind of row the tree shows, for screenshots.

Usage: make_demo_macro.py OUTPUT.tvx
"""
import struct
import sys

VERSION = 1000055
NEEDED = 1000031


def record(kind, delay=50, p=(0, 0, 0, 0, 0), count=1, text="", comment=""):
    t = text.encode("utf-16-le")
    c = comment.encode("utf-16-le")
    return (struct.pack("<Bxxxiiiiiii", kind & 0xFF, delay, *p, count)
            + struct.pack("<i", len(t)) + t + struct.pack("<i", len(c)) + c)


def main():
    actions = [
        record(8, 0, (40, 30, 900, 640, 0), 1, "explorer.exe|Documents|CabinetWClass"),
        record(0, 16, (400, 300, 420, 310, 0)),
        record(0, 16, (420, 310, 480, 350, 0)),
        record(0, 16, (480, 350, 512, 377, 0)),
        record(3, 50, (1, 0, 512, 377, 0), 2, comment="open the report"),
        record(7, 1200, (1200, 0, 0, 0, 0)),
        record(8, 0, (120, 80, 1024, 700, 1), 2, "winword.exe|Report.docx - Word|OpusApp"),
        record(2, 50, (0x800, -360, 0, 0, 0)),
        record(0, 16, (600, 420, 640, 455, 0)),
        record(1, 50, (1, 1, 640, 455, 0)),
        record(0, 16, (640, 455, 820, 470, 0)),
        record(1, 80, (1, 0, 820, 470, 0), comment="select the paragraph"),
        record(3, 50, (2, 0, 820, 470, 0)),
        record(5, 50, (67, 46, 0, 0, 0)),
        record(3, 50, (4, 0, 300, 200, 0)),
        record(3, 50, (5, 0, 300, 200, 0)),
        record(2, 50, (0x1000, 120, 0, 0, 0)),
        record(7, 500, (500, 0, 0, 0, 0)),
        record(8, 0, (0, 0, 1280, 800, 2), 1, "chrome.exe|Tavolix - Downloads|Chrome_WidgetWin_1"),
        record(0, 16, (700, 90, 700, 90, 0)),
        record(3, 50, (1, 0, 700, 90, 0), comment="download"),
        record(-1),
    ]
    # The desktop of the screenshot display (scripts/wine-env.sh), so that no warning shows.
    header = struct.pack("<iiiiiiiii", VERSION, NEEDED, 1, 0, 0, 1600, 1000, len(actions), 100)
    header += bytes([1, 1, 0, 1, 1, 1, 0, 0]) + struct.pack("<iHBB", 0, 1, 0, 0)
    assert len(header) == 52
    with open(sys.argv[1], "wb") as f:
        f.write(header + b"".join(actions))


if __name__ == "__main__":
    main()
