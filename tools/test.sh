#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: once in a
# normal build and once under the address and undefined-behaviour sanitizers.
# Prints at its end the wall time and the CPU time (user + system, its own and
# that of every process it waited for) it took.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
started=$(date +%s)

report_time() {
  local rc=$? wall
  wall=$(($(date +%s) - started))
  # The user and system time of this shell and of every process it waited for
  # (fields 14 to 17 of its /proc stat line, in clock ticks).
  awk -v wall="$wall" -v tick="$(getconf CLK_TCK)" '
    { sub(/^.*\) /, ""); user = ($12 + $14) / tick; sys = ($13 + $15) / tick }
    END { printf "tools/test.sh: wall %dm%02ds, CPU %.1f min (user %.1f + system %.1f)\n",
                 wall / 60, wall % 60, (user + sys) / 60, user / 60, sys / 60 }' "/proc/$$/stat"
  return $rc
}
trap report_time EXIT

"$root/tools/setup.sh"
jobs=$(nproc)

# A test that fails is run once more before the run counts it as failed: the
# window and browser tests share the machine with seven others, and a first
# failure stays in the log for whoever reads it.
retry=(--repeat until-pass:2)

# The sanitizer build is compiled by clang where it is installed (setup
# installs it): clang compiles unoptimised, instrumented code about twice as
# fast as GCC.
sanitizer_compiler=()
if command -v clang++-16 >/dev/null && command -v clang-16 >/dev/null; then
  sanitizer_compiler=(-DCMAKE_C_COMPILER=clang-16 -DCMAKE_CXX_COMPILER=clang++-16)
fi
# The two builds run side by side, each with half the cores. When the
# compiler cache holds nearly everything (a second clone), each build waits
# most of its time on steps that run one after another (the pages, their
# embedding, the links); side by side those waits overlap. Each build's output
# is shown once it has ended, the normal build's first.
half=$(((jobs + 1) / 2))
builds=()
start_build() {
  local dir=$1
  shift
  mkdir -p "$dir"
  CMAKE_BUILD_PARALLEL_LEVEL=$half "$root/tools/build.sh" "$dir" "$@" >"$dir/build.log" 2>&1 &
  builds+=("$! $dir")
}
start_build "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
start_build "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DVELMO_SANITIZE=ON "${sanitizer_compiler[@]}"
built=0
for build in "${builds[@]}"; do
  wait "${build%% *}" || built=1
  cat "${build#* }/build.log"
done
if [ "$built" != 0 ]; then
  echo "tools/test.sh: a build failed (its output is above)" >&2
  exit 1
fi

# Both builds' tests in one CTest run (the sanitizer build's names start with
# "asan."), so that the long tests of one build overlap the other's and every
# core stays busy to the end.
mkdir -p "$root/build-tests"
printf 'subdirs("%s" "%s")\n' "$root/build" "$root/build-asan" > "$root/build-tests/CTestTestfile.cmake"
(cd "$root/build-tests" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
   ctest --output-on-failure -j "$jobs" --timeout 900 "${retry[@]}")
