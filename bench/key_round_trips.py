#!/usr/bin/env python3
"""Key round trips through the real window: each key is sent with xdotool, and its trip ends
when the screen (the Xvfb frame buffer file) shows a change. Usage: key_round_trips.py SCREEN
KEYS GAP, with GAP seconds between keys; prints the longest trip in seconds."""
import mmap
import subprocess
import sys
import time

screen, keys, gap = sys.argv[1], int(sys.argv[2]), float(sys.argv[3])
longest = 0.0
with open(screen, "rb") as file:
    frame = mmap.mmap(file.fileno(), 0, access=mmap.ACCESS_READ)
    for _ in range(keys):
        before = frame[:]
        start = time.monotonic()
        subprocess.run(["xdotool", "key", "--clearmodifiers", "x"], check=True)
        # A key the window never shows counts as a trip of 5 s.
        while frame[:] == before and time.monotonic() - start < 5:
            time.sleep(0.0005)
        longest = max(longest, time.monotonic() - start)
        time.sleep(gap)
print(f"{longest:.3f}")
