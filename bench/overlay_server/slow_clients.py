#!/usr/bin/env python3
"""Latency of a normal client while the local overlay server holds idle and slow connections.

    slow_clients.py PORT [SECONDS] [IDLE] [SLOW]

Opens IDLE connections that send nothing and SLOW connections that send their
request head one byte a second, all to 127.0.0.1:PORT, and keeps that many
open for SECONDS (the server ends each one at its read time-out or request
deadline; a closed one is opened again at once). Meanwhile one normal client
sends GET "/overlay/chat" on a fresh connection after another and the script
prints the percentiles of its latencies. Only loopback is ever contacted.
"""
import resource
import selectors
import socket
import sys
import threading
import time

port = int(sys.argv[1])
seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 20.0
idle_n = int(sys.argv[3]) if len(sys.argv) > 3 else 1000
slow_n = int(sys.argv[4]) if len(sys.argv) > 4 else 60
host = ("127.0.0.1", port)
head = f"GET /overlay/chat HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\nUser-Agent: slow\r\n\r\n".encode()
normal = f"GET /overlay/chat HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\nUser-Agent: bench\r\n\r\n".encode()

soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
resource.setrlimit(resource.RLIMIT_NOFILE, (min(hard, 65536), hard))

sel = selectors.DefaultSelector()
held = {"idle": 0, "slow": 0}
reopened = {"idle": 0, "slow": 0}
stop = threading.Event()


def open_conn(kind):
    s = socket.create_connection(host)
    s.setblocking(False)
    sel.register(s, selectors.EVENT_READ, {"kind": kind, "sent": 0})
    held[kind] += 1


def hold():
    next_tick = time.monotonic()
    while not stop.is_set():
        for key, _ in sel.select(timeout=0.05):
            s, data = key.fileobj, key.data
            try:
                got = s.recv(4096)
            except OSError:
                got = b""
            if got:
                continue  # a reply (408 or 400) arrives before the close
            sel.unregister(s)
            s.close()
            held[data["kind"]] -= 1
            reopened[data["kind"]] += 1
            open_conn(data["kind"])
        if time.monotonic() >= next_tick:
            next_tick += 1.0
            for key in list(sel.get_map().values()):
                data = key.data
                if data["kind"] == "slow" and data["sent"] < len(head) - 1:
                    try:
                        key.fileobj.send(head[data["sent"]:data["sent"] + 1])
                        data["sent"] += 1
                    except OSError:
                        pass


def one_request():
    start = time.perf_counter()
    with socket.create_connection(host) as s:
        s.sendall(normal)
        reply = b""
        while True:
            got = s.recv(65536)
            if not got:
                break
            reply += got
    return (time.perf_counter() - start) * 1000.0, reply[:12]


for _ in range(idle_n):
    open_conn("idle")
for _ in range(slow_n):
    open_conn("slow")
holder = threading.Thread(target=hold)
holder.start()
time.sleep(1.0)

latencies, statuses = [], {}
end = time.monotonic() + seconds
while time.monotonic() < end:
    ms, status = one_request()
    latencies.append(ms)
    statuses[status] = statuses.get(status, 0) + 1
    time.sleep(0.01)
stop.set()
holder.join()

latencies.sort()
pct = lambda p: latencies[min(len(latencies) - 1, int(len(latencies) * p / 100))]
print(f"held {idle_n} idle and {slow_n} slow connections for {seconds:.0f} s "
      f"(opened again after the server closed them: {reopened['idle']} idle, {reopened['slow']} slow)")
print(f"normal client: {len(latencies)} requests, replies {dict((k.decode(), v) for k, v in statuses.items())}")
print(f"latency ms: p50 {pct(50):.2f}  p90 {pct(90):.2f}  p99 {pct(99):.2f}  max {latencies[-1]:.2f}  "
      f"(target p99 < 100)")
