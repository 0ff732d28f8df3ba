#!/usr/bin/env python3
"""The time from a key to the end of the work it starts, as the window system sees it: the key
is sent from a connection opened beforehand, and the clock starts as it goes out; it stops when a
window named PATTERN, shown meanwhile, is no longer shown. Usage: key_until_window_gone.py KEY
PATTERN, KEY as modifier+letter (alt+a); prints the seconds. Without a window shown within ten
seconds, or one that stays a minute, it fails."""
import ctypes
import re
import sys
import time

key, pattern = sys.argv[1], re.compile(sys.argv[2])

x11 = ctypes.CDLL("libX11.so.6")
xtest = ctypes.CDLL("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XStringToKeysym.restype = ctypes.c_ulong
x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
x11.XKeysymToKeycode.restype = ctypes.c_ubyte
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                           ctypes.POINTER(ctypes.c_ulong),
                           ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                           ctypes.POINTER(ctypes.c_uint)]
x11.XGetWindowProperty.argtypes = [
    ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long, ctypes.c_int,
    ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int),
    ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
    ctypes.POINTER(ctypes.POINTER(ctypes.c_ubyte))]
x11.XFree.argtypes = [ctypes.c_void_p]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XSetErrorHandler.restype = ctypes.c_void_p
xtest.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]


class WindowAttributes(ctypes.Structure):
    # XWindowAttributes, up to the map state; the rest is room the call fills.
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                ("height", ctypes.c_int), ("border_width", ctypes.c_int), ("depth", ctypes.c_int),
                ("visual", ctypes.c_void_p), ("root", ctypes.c_ulong), ("class_", ctypes.c_int),
                ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int),
                ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int),
                ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("rest", ctypes.c_byte * 64)]


x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                     ctypes.POINTER(WindowAttributes)]
IS_VIEWABLE = 2
WM_NAME = 39  # the predefined atom; the toolkit writes it in UTF-8
ANY_PROPERTY_TYPE = 0

# A window that goes away between the listing and the question about it is no error here.
ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda d, e: 0)
x11.XSetErrorHandler(ERROR_HANDLER)

display = x11.XOpenDisplay(None)
if not display:
    sys.exit("no display")
root = x11.XDefaultRootWindow(display)


def name_of(window):
    kind, size = ctypes.c_ulong(), ctypes.c_int()
    items, after = ctypes.c_ulong(), ctypes.c_ulong()
    data = ctypes.POINTER(ctypes.c_ubyte)()
    if x11.XGetWindowProperty(display, window, WM_NAME, 0, 1024, 0, ANY_PROPERTY_TYPE,
                              ctypes.byref(kind), ctypes.byref(size), ctypes.byref(items),
                              ctypes.byref(after), ctypes.byref(data)) != 0 or not data:
        return ""
    try:
        return ctypes.string_at(data, items.value).decode("utf-8", "replace")
    finally:
        x11.XFree(data)


def shown():
    """Whether a viewable top-level window has a name that the pattern finds."""
    parent, top = ctypes.c_ulong(), ctypes.c_ulong()
    children = ctypes.POINTER(ctypes.c_ulong)()
    count = ctypes.c_uint()
    if not x11.XQueryTree(display, root, ctypes.byref(top), ctypes.byref(parent),
                          ctypes.byref(children), ctypes.byref(count)):
        return False
    try:
        for index in range(count.value):
            window = children[index]
            attributes = WindowAttributes()
            if not x11.XGetWindowAttributes(display, window, ctypes.byref(attributes)):
                continue
            if attributes.map_state != IS_VIEWABLE:
                continue
            if pattern.search(name_of(window)):
                return True
        return False
    finally:
        if children:
            x11.XFree(children)


modifier, letter = key.split("+")
keycodes = [x11.XKeysymToKeycode(display, x11.XStringToKeysym(name.encode()))
            for name in ({"alt": "Alt_L", "ctrl": "Control_L", "shift": "Shift_L"}[modifier],
                         letter)]
x11.XSync(display, 0)
start = time.monotonic()
for code in keycodes:
    xtest.XTestFakeKeyEvent(display, code, 1, 0)
for code in reversed(keycodes):
    xtest.XTestFakeKeyEvent(display, code, 0, 0)
x11.XFlush(display)
while not shown():
    if time.monotonic() - start > 10:
        sys.exit("the window never came")
    time.sleep(0.0005)
while shown():
    if time.monotonic() - start > 60:
        sys.exit("the window stayed")
    time.sleep(0.0005)
print(f"{time.monotonic() - start:.3f}")
