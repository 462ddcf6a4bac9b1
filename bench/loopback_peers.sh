# Sourced by the load scripts that measure a server of ours against nginx on
# loopback: a temporary folder `work`, removed at exit together with every
# background process whose id is added to `pids`, the nginx binary, and
# `free_port`, which prints a free loopback port.
nginx_bin=$(command -v nginx || echo /usr/sbin/nginx)

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
