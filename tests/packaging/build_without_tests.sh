# BUILD_TESTING=OFF in a clean folder, with GoogleTest and Qt Test out of CMake's reach: the
# editor still configures, builds and starts, and links neither.
set -euo pipefail
SOURCE=$1
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake -S "$SOURCE" -B "$WORK/build" -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_Qt6Test=ON \
    >"$WORK/configure.log" 2>&1 || { cat "$WORK/configure.log" >&2; fail "configure"; }
cmake --build "$WORK/build" --target quillet -j "${PACKAGING_JOBS:-4}" >"$WORK/build.log" 2>&1 ||
    { tail -n 40 "$WORK/build.log" >&2; fail "build"; }
[ -x "$WORK/build/quillet" ] || fail "no quillet built"
"$WORK/build/quillet" --version | grep -q '^Quillet 16bit ' || fail "the built editor does not start"
ldd "$WORK/build/quillet" | grep -q 'libQt6Test' && fail "the editor links Qt Test"
[ ! -e "$WORK/build/tests" ] || fail "the tests were configured"
echo "passed"
