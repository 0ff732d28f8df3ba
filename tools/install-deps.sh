#!/usr/bin/env bash
# Installs the packages the editor needs to build, run and test where apt exists; elsewhere names them.
set -euo pipefail
# Debian names; README lists the Fedora and Arch ones. The desktop and metainfo validators,
# xprop, file, the accessibility bus with its Python bindings, dbus-run-session and a window
# manager (openbox, for the focus a window manager hands back) serve the tests;
# clang and libFuzzer build the fuzz targets.
packages=(build-essential cmake qt6-base-dev libqscintilla2-qt6-dev fonts-liberation
          libgtest-dev xvfb xauth xdotool poppler-utils clang libfuzzer-14-dev
          desktop-file-utils appstream x11-utils file at-spi2-core python3-pyatspi dbus-daemon
          openbox)
if ! command -v dpkg-query >/dev/null || ! command -v apt-get >/dev/null; then
    # No apt: the build goes on with whatever is installed; CMake names what it cannot find.
    echo "make deps: no apt on this system; install the packages README.md lists for it" \
         "(Debian names: ${packages[*]})" >&2
    exit 0
fi
missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
    run_as_root=()
else
    run_as_root=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${run_as_root[@]}" apt-get update -q
"${run_as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
