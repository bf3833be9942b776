#!/usr/bin/env python3
"""Renders the README's pictures of study mode from the program's own window, under Xvfb.

Each picture is one run of the window: keys pressed through the X test extension, then the
screen taken as it shows. Without --only, all of them are written into the folder given."""
import argparse
import ctypes
import os
import subprocess
import sys
import time

FIRE = 3300  # inside the fire: a busy picture and a palette with changes to mark
ROTATION = 2200  # the rotation draws its corner; the rest of the planes is the mode set's clear
TRAIL = 940  # the trail begins to move as its palette fades in: pixels and entries differ
PINNED_TIME = "10:00:00.00"
SCALE = 4
WIDTH, HEIGHT = 320 * SCALE, 240 * SCALE

# X keysyms of the keys pressed that are not their own character.
KEYSYM_RETURN, KEYSYM_TAB = 0xFF0D, 0xFF09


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

    def tap(self, key):
        keysym = ord(key) if isinstance(key, str) else key
        code = self.x11.XKeysymToKeycode(self.display, keysym)
        for down in (1, 0):
            self.xtst.XTestFakeKeyEvent(self.display, code, down, 0)
            self.x11.XFlush(self.display)
            time.sleep(0.08)

    def go_to(self, frame):
        self.tap("g")
        for digit in str(frame):
            self.tap(digit)
        self.tap(KEYSYM_RETURN)

    def point(self, x, y):
        self.xtst.XTestFakeMotionEvent(self.display, -1, x, y, 0)
        self.x11.XFlush(self.display)
        time.sleep(0.2)


def screen_point(x, y):
    """The window pixel at the middle of the 320x200 picture's pixel (x, y)."""
    return (x * WIDTH + WIDTH // 2) // 320, (y * HEIGHT + HEIGHT // 2) // 200


def overlay(keys):
    keys.go_to(FIRE - 1)
    keys.tap(".")  # one step on, so the swatches mark what the step changed
    keys.point(WIDTH - 60, 120)  # over a swatch: its index and 6-bit colour


def memory(keys):
    keys.go_to(ROTATION)
    keys.tap(KEYSYM_TAB)  # the planes whole, the overlay out of their way
    keys.tap("v")


def state(keys):
    keys.go_to(FIRE)
    keys.tap(KEYSYM_TAB)
    keys.tap("v")
    keys.tap("v")


def pixel(keys):
    keys.go_to(FIRE)
    keys.point(*screen_point(160, 150))  # in the flames: the fire's step wrote it


def difference(keys):
    keys.go_to(TRAIL)
    keys.tap("m")
    keys.go_to(TRAIL + 10)
    keys.tap("x")


PICTURES = {
    "study_overlay.png": overlay,
    "study_memory.png": memory,
    "study_state.png": state,
    "study_pixel.png": pixel,
    "study_difference.png": difference,
}


def take(retrace, output, press):
    """One run of the window: `press` types its keys, then the screen goes to `output`."""
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0",
                             f"{WIDTH}x{HEIGHT}x24", "-nolisten", "tcp"],
                            pass_fds=[write_fd], stderr=subprocess.DEVNULL)
    os.close(write_fd)
    display = ":" + os.read(read_fd, 16).decode().strip()
    run = None
    try:
        env = dict(os.environ, DISPLAY=display)
        run = subprocess.Popen([retrace, "--study", "--time", PINNED_TIME, "--scale",
                                str(SCALE)], env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE, text=True)
        time.sleep(2)
        press(Keyboard(display))
        time.sleep(0.5)
        if run.poll() is not None:
            sys.exit(f"retrace ended (status {run.returncode}) before {output} was taken: "
                     + run.stderr.read().strip())
        # Taken beside the output and renamed, so a failed capture leaves no half picture.
        partial = output + ".part"
        try:
            subprocess.run(["import", "-window", "root", "-depth", "8", "PNG24:" + partial],
                           env=env, check=True)
            os.replace(partial, output)
        finally:
            if os.path.exists(partial):
                os.remove(partial)
    finally:
        # Ended by us: its one line saying so is expected and not shown.
        if run and run.poll() is None:
            run.terminate()
        if run:
            run.communicate()
        xvfb.terminate()
        xvfb.wait()


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("retrace", help="the retrace binary")
    parser.add_argument("folder", help="where the pictures go (docs/)")
    parser.add_argument("--only", choices=sorted(PICTURES), help="write this picture alone")
    args = parser.parse_args()
    if not os.path.isdir(args.folder):
        sys.exit(f"no folder {args.folder}")
    for name, press in PICTURES.items():
        if args.only in (None, name):
            take(args.retrace, os.path.join(args.folder, name), press)


if __name__ == "__main__":
    main()
