#!/usr/bin/env bash
# Installs the Debian packages the editor needs to build, run and test; does nothing when all are there.
set -euo pipefail
packages=(build-essential cmake qt6-base-dev libqscintilla2-qt6-dev fonts-liberation
          libgtest-dev xvfb xauth xdotool poppler-utils)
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
