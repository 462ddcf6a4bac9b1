#!/usr/bin/env bash
# Runs a command in namespaces of its own: a network with nothing but its own
# loopback, and a private /tmp. The tests that start the program on its fixed
# local port (and their virtual displays, numbered by lock files in /tmp) can
# then run side by side instead of one after another. The command and the
# folders it uses must not lie under /tmp, which the private one hides.
# Usage: tools/own_network.sh COMMAND [ARG...]
set -euo pipefail
user=()
if [ "$(id -u)" != 0 ]; then
  user=(--user --map-root-user)
fi
exec unshare "${user[@]}" --net --mount --propagation private -- \
  sh -ec 'ip link set lo up; mount -t tmpfs -o mode=1777 velmo-tmp /tmp; exec "$@"' sh "$@"
