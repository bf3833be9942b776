#!/usr/bin/env python3
"""Renders docs/study_overlay.png: the window in study mode on a fire frame, under Xvfb."""
import argparse
import ctypes
import os
import subprocess
import sys
import time

FRAME = 3300  # inside the fire: a busy picture and a palette with changes to mark
PINNED_TIME = "10:00:00.00"
WIDTH, HEIGHT = 1280, 960  # --scale 4

# X keysyms of the keys pressed.
KEYSYM_G, KEYSYM_RETURN, KEYSYM_PERIOD = 0x67, 0xFF0D, 0x2E


class Keyboard:
    """Real key and pointer events through the X test extension."""

    def __init__(self, display):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                ctypes.c_ulong]
        self.xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                                   ctypes.c_int, ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay(display.encode())
        if not self.display:
            sys.exit(f"cannot open display {display}")

    def tap(self, keysym):
        code = self.x11.XKeysymToKeycode(self.display, keysym)
        for down in (1, 0):
            self.xtst.XTestFakeKeyEvent(self.display, code, down, 0)
            self.x11.XFlush(self.display)
            time.sleep(0.08)

    def point(self, x, y):
        self.xtst.XTestFakeMotionEvent(self.display, -1, x, y, 0)
        self.x11.XFlush(self.display)
        time.sleep(0.2)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("retrace", help="the retrace binary")
    parser.add_argument("output", help="the PNG to write")
    args = parser.parse_args()

    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0",
                             f"{WIDTH}x{HEIGHT}x24", "-nolisten", "tcp"],
                            pass_fds=[write_fd], stderr=subprocess.DEVNULL)
    os.close(write_fd)
    display = ":" + os.read(read_fd, 16).decode().strip()
    retrace = None
    try:
        env = dict(os.environ, DISPLAY=display)
        retrace = subprocess.Popen([args.retrace, "--study", "--time", PINNED_TIME, "--scale",
                                    "4"], env=env, stdout=subprocess.DEVNULL)
        time.sleep(2)
        keys = Keyboard(display)
        keys.tap(KEYSYM_G)
        for digit in str(FRAME - 1):
            keys.tap(ord(digit))
        keys.tap(KEYSYM_RETURN)
        keys.tap(KEYSYM_PERIOD)  # one step on, so the swatches mark what the step changed
        keys.point(WIDTH - 60, 120)  # over a swatch: its index and 6-bit colour
        time.sleep(0.5)
        subprocess.run(["import", "-window", "root", "-depth", "8", "PNG24:" + args.output],
                       env=env, check=True)
    finally:
        if retrace:
            retrace.terminate()
            retrace.wait()
        xvfb.terminate()
        xvfb.wait()


if __name__ == "__main__":
    main()
