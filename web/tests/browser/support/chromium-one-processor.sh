#!/usr/bin/env bash
# Starts Debian's Chromium for the pages that draw with WebGL, showing it one
# online processor.
#
# SwiftShader, which draws WebGL here in software, starts a worker thread per
# online processor, and idle workers spin waiting for work: on an 8-core
# machine one such page kept three to four cores busy. Seeing one, the browser
# draws the same pixels single-threaded: the longest WebGL files, run six at
# a time on 8 cores, took about a tenth less processor time than when it saw
# two (and a tenth to a quarter longer each), and a test file keeps about one
# core busy, so that CTest runs it like any other one-core test. The count is
# read from /sys/devices/system/cpu/online, which a mount namespace of the
# browser's own covers with ./one-processor; where the machine allows no
# namespaces the browser starts as it is.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
namespace=(--mount --propagation private)
if [ "$(id -u)" != 0 ]; then
  namespace=(--user --map-root-user "${namespace[@]}")
fi
if unshare "${namespace[@]}" true 2>/dev/null; then
  # shellcheck disable=SC2016 # the inner shell expands its own arguments
  exec unshare "${namespace[@]}" -- sh -ec 'mount --bind "$1" /sys/devices/system/cpu/online; shift; exec "$@"' \
    sh "$here/one-processor" /usr/bin/chromium "$@"
fi
exec /usr/bin/chromium "$@"
