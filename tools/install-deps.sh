#!/usr/bin/env bash
# Installs the packages one part of the work needs where apt exists; elsewhere names them.
#   build: building and running the editor     check: `make check`     fuzz: `make fuzz`
set -euo pipefail
part=${1:-build}
# Debian names; README lists the Fedora and Arch ones.
case "$part" in
build)
    # qt6-wayland: a native window on a Wayland session; libxcb1-dev: the X11 activation of the
    # window for a start that hands its names over.
    # libpcre2-dev: the search by regular expression.
    packages=(build-essential cmake qt6-base-dev qt6-wayland libqscintilla2-qt6-dev libxcb1-dev
              libpcre2-dev fonts-liberation) ;;
check)
    # The validators of the desktop entry, the metainfo and the manual page, xprop, file, the
    # accessibility bus with its Python bindings and dbus-run-session, a headless Wayland
    # compositor with a key sender for the Wayland run, and a window manager (openbox) for the
    # focus a window manager hands back; Python with Xlib and XTest for the benchmark's
    # timings of a key in the real window.
    packages=(libgtest-dev xvfb xauth xdotool x11-xserver-utils poppler-utils desktop-file-utils appstream x11-utils
              file at-spi2-core python3-pyatspi dbus-daemon man-db weston wtype openbox
              python3 libx11-6 libxtst6) ;;
fuzz)
    packages=(clang) ;;
*)
    echo "usage: install-deps.sh build|check|fuzz" >&2
    exit 2 ;;
esac

have_apt() { command -v dpkg-query >/dev/null && command -v apt-get >/dev/null; }
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

install_missing() {
    local missing=() package
    for package in "$@"; do
        installed "$package" || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing missing packages: ${missing[*]}"
    local run_as_root=()
    [ "$(id -u)" -eq 0 ] || run_as_root=(sudo)
    export DEBIAN_FRONTEND=noninteractive
    "${run_as_root[@]}" apt-get update -q
    "${run_as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# Nothing when the installed clang already links a fuzz target; else the libFuzzer package of
# clang's own major version.
fuzzer_package() {
    local scratch
    scratch=$(mktemp -d)
    printf 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }\n' \
        > "$scratch/target.cpp"
    if clang++ -fsanitize=fuzzer "$scratch/target.cpp" -o "$scratch/target" >/dev/null 2>&1; then
        rm -rf "$scratch"
        return 0
    fi
    rm -rf "$scratch"
    echo "libfuzzer-$(clang++ -dumpversion | cut -d. -f1)-dev"
}

if ! have_apt; then
    # No apt: the build goes on with whatever is installed; CMake names what it cannot find.
    echo "make deps ($part): no apt on this system; install the packages README.md lists for it" \
         "(Debian names: ${packages[*]})" >&2
    exit 0
fi
install_missing "${packages[@]}"
if [ "$part" = fuzz ]; then
    package=$(fuzzer_package)
    [ -z "$package" ] || install_missing "$package"
fi
