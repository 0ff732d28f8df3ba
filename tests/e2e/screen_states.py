# What a window showed, state by state, from the screen of a private X server (Xvfb -fbdir):
#   screen_states.py watch SCREEN SECONDS FOLDER   copies each new screen into FOLDER for SECONDS
#   screen_states.py check FOLDER X Y WIDTH HEIGHT SETTLED
# check tells, for the rectangle, every state it showed before SETTLED seconds that is neither
# blank (one colour: nothing drawn yet) nor one it shows from then on; it ends with status 1 when
# there is one. A screen seen by a single copy is left out: it is one caught while being drawn.
import hashlib
import os
import struct
import sys
import time


def watch(screen, seconds, folder):
    os.makedirs(folder, exist_ok=True)
    start = time.monotonic()
    last = None
    frames = []
    while time.monotonic() - start < seconds:
        with open(screen, "rb") as file:
            data = file.read()
        at = time.monotonic() - start
        digest = hashlib.md5(data).hexdigest()
        if frames and digest == last:
            frames[-1][2] += 1
            continue
        last = digest
        name = f"{len(frames):05d}.xwd"
        with open(os.path.join(folder, name), "wb") as file:
            file.write(data)
        frames.append([name, at, 1])
    with open(os.path.join(folder, "frames"), "w") as file:
        for name, at, seen in frames:
            file.write(f"{name} {at:.3f} {seen}\n")


def rectangle(path, left, top, width, height):
    with open(path, "rb") as file:
        data = file.read()
    header = struct.unpack(">I", data[0:4])[0]
    per_line = struct.unpack(">I", data[48:52])[0]
    colours = struct.unpack(">I", data[76:80])[0]
    start = header + 12 * colours
    rows = []
    for y in range(top, top + height):
        rows.append(data[start + y * per_line + 4 * left:start + y * per_line + 4 * (left + width)])
    return b"".join(rows)


def check(folder, left, top, width, height, settled):
    with open(os.path.join(folder, "frames")) as file:
        frames = [(name, float(at), int(seen)) for name, at, seen in
                  (line.split() for line in file)]
    states = []
    for index, (name, at, seen) in enumerate(frames):
        if seen < 2:
            continue
        until = frames[index + 1][1] if index + 1 < len(frames) else float("inf")
        pixels = rectangle(os.path.join(folder, name), left, top, width, height)
        blank = pixels == pixels[0:4] * (len(pixels) // 4)
        states.append((at, until, pixels, blank))
    final = {pixels for at, until, pixels, blank in states if until > settled}
    if not final:
        print("nothing shown after the window settled")
        return 1
    others = [(at, pixels) for at, until, pixels, blank in states
              if not blank and pixels not in final]
    for at, pixels in others:
        nearest = min(sum(a != b for a, b in zip(pixels, shown)) for shown in final)
        print(f"at {at:.3f} s a state that is not the window's own: {nearest} bytes differ")
    drawn = sum(1 for at, until, pixels, blank in states if not blank)
    print(f"{len(frames)} screens, {drawn} drawn states seen twice or more, {len(final)} settled")
    return 1 if others else 0


if sys.argv[1] == "watch":
    watch(sys.argv[2], float(sys.argv[3]), sys.argv[4])
else:
    sys.exit(check(sys.argv[2], *map(int, sys.argv[3:7]), float(sys.argv[7])))
