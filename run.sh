#!/usr/bin/env bash
# Orvane Keep on Debian 12.
#   ./run.sh play   install what is missing, build, assemble the runtime directory, start the game
#   ./run.sh test   the same set-up, then every test (what CI runs), then the network tests under ThreadSanitizer
#   ./run.sh tsan   the network tests under ThreadSanitizer alone
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$PWD

PACKAGES=(cmake g++ pkg-config
  libsdl1.2-compat-dev libsdl-image1.2-dev libgl-dev libglu1-mesa-dev libgl1-mesa-dri
  libfreetype-dev libopenal-dev libsndfile1-dev libpng-dev libjpeg-dev libx11-dev libgtest-dev
  xvfb xauth fonts-dejavu-core xdg-utils xdotool)

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

install_missing() {
  local missing=() p
  for p in "${PACKAGES[@]}"; do
    # The classic SDL 1.2 package serves as well as the compatibility one; apt keeps only one of them.
    if [ "$p" = libsdl1.2-compat-dev ] && installed libsdl1.2-dev; then continue; fi
    installed "$p" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  apt_get update -qq
  apt_get install -y -qq --no-install-recommends "${missing[@]}"
}

# apt-get as root. Another package manager may hold apt's locks (a second
# set-up at the same time, the machine's own update after its start): then
# this waits for them, up to five minutes, saying so, instead of stopping.
apt_get() {
  local sudo=() out status waited=0 limit=300
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  while :; do
    status=0
    out=$("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=10 "$@" 2>&1) || status=$?
    if [ "$status" -eq 0 ]; then
      [ -n "$out" ] && printf '%s\n' "$out"
      return 0
    fi
    if ! grep -q -e 'Could not get lock' -e 'Unable to lock' -e 'Unable to acquire the dpkg frontend lock' <<<"$out" ||
       [ "$waited" -ge "$limit" ]; then
      printf '%s\n' "$out" >&2
      return "$status"
    fi
    [ "$waited" -eq 0 ] && echo "Another package manager holds apt's lock; waiting for it (up to $((limit / 60)) minutes)..."
    sleep 5
    waited=$((waited + 5))
  done
}

build() {  # build DIR [cmake options...]
  local dir=$1; shift
  cmake -S "$ROOT" -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j "$(nproc)"
}

play() {
  install_missing
  build build/play -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cd build/play/run
  exec ../orvane
}

# Mesa's software renderer draws a frame with a thread per processor. The
# tests run many programs at once, each drawing small frames: there the
# threads' hand-offs, and the page mappings every thread must see dropped,
# cost more than the drawing (a scripted route took 2.5 times as long).
software_gl_in_one_thread() { export LP_NUM_THREADS=0; }

start_xvfb() {
  # One X server for the whole test run, on a display number nobody uses.
  local fifo
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  XVFB_PID=$!
  local display
  read -r -t 20 display <"$fifo" || { echo "Xvfb did not start" >&2; exit 1; }
  rm -f "$fifo"
  export DISPLAY=":$display"
  trap 'kill $XVFB_PID 2>/dev/null || true' EXIT
}

run_tests() {
  install_missing
  # Line tables only (-g1): the sanitizers' reports still name file and line,
  # and a sanitized test file compiles in some two thirds of the time.
  local b=$SECONDS
  build build/test -DCMAKE_BUILD_TYPE=Debug -DORVANE_TESTS=ON -DORVANE_SANITIZE=ON \
    -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1
  echo "stage: the sanitized test build took $((SECONDS - b)) s"
  start_xvfb
  software_gl_in_one_thread
  export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:check_initialization_order=1"
  export LSAN_OPTIONS="suppressions=$ROOT/tests/sanitizer-suppressions.txt:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  export ALSOFT_DRIVERS=null
  # Every test but the end-to-end ones on all processors, then the end-to-end
  # tests on half of them (at least two: their games wait on the clock as
  # much as they draw).
  local games=$(( $(nproc) / 2 )) failed=0
  [ "$games" -lt 2 ] && games=2
  local t=$SECONDS
  ctest --test-dir build/test -j "$(nproc)" -LE e2e --output-on-failure --timeout 300 || failed=1
  echo "stage: unit, GL and route tests took $((SECONDS - t)) s"
  t=$SECONDS
  ctest --test-dir build/test -j "$games" -L e2e --output-on-failure --timeout 300 || failed=1
  echo "stage: end-to-end tests took $((SECONDS - t)) s"
  [ "$failed" -eq 0 ] || exit 8
  t=$SECONDS
  tsan_tests
  echo "stage: ThreadSanitizer build and tests took $((SECONDS - t)) s"
}

# The network code under ThreadSanitizer, in a build of its own that holds
# only the game and the network's tests: the unit and loopback tests of the
# multiplayer code (the flood at a host included) and two real games through
# a whole match cycle. A report fails the test that caused it: a test
# program with a report ends with the tool's error code, and the end-to-end
# test fails on any line of the tool on a game's error stream and on any exit
# of a game but 0 (it keeps the graphics driver loaded, whose unloading would
# otherwise end every game with that code).
tsan_tests() {
  build build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_TSAN=ON \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
  software_gl_in_one_thread
  export ALSOFT_DRIVERS=null
  TSAN_OPTIONS="suppressions=$ROOT/tests/tsan-suppressions.txt second_deadlock_stack=1" \
    setarch "$(uname -m)" -R \
    ctest --test-dir build/tsan -j "$(nproc)" --output-on-failure --timeout 300
}

case "${1:-}" in
  play) play ;;
  test) run_tests ;;
  tsan) install_missing; start_xvfb; tsan_tests ;;
  *) echo "usage: $0 play|test|tsan" >&2; exit 2 ;;
esac
