#!/usr/bin/env bash
# The cluster's fault runs, with figures:
#   1. one instance SIGKILLed during a wrk run: the share of requests that failed (goal ≤ 0.1 %);
#   2. PostgreSQL restarted under the running instances: how soon the exchanges answer again
#      (goal within 5 s, no instance restarted);
#   3. 10,000 sockets at nginx sending a header byte every 2 s: the slowest normal request
#      beside them (goal within 100 ms).
#
#   bench/backend/cluster_faults.sh [BACKEND_BINARY]      # SLOW_SOCKETS=10000 DURATION=20
#
# A request counts as failed when it got no reply, a status other than 200 or any body but the
# project record. Needs wrk (`scripts/setup --bench`), nginx and PostgreSQL.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
backend=${1:-$root/build/release/chainline-backend}
duration=${DURATION:-20}
slow_sockets=${SLOW_SOCKETS:-10000}
signature="QBY-chainline-rush-7f3c9a41d2e84b6c9e10a5"
form="ProjectId=1027&Signature=$signature&Version=0.1.0&Platform=Google"
command -v wrk >/dev/null || { echo "faults: wrk is missing (scripts/setup --bench)"; exit 2; }
[ -x "$backend" ] || { echo "faults: no $backend (build chainline-backend in Release)"; exit 2; }

work=$(mktemp -d /tmp/clfault-XXXXXX)
chmod 755 "$work"
cluster() { CHAINLINE_BACKEND=$backend "$root/scripts/cluster" "$@"; }
cleanup() {
  cluster stop "$work/cluster" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

line=$(cluster start "$work/cluster" --instances 3 2>>"$work/cluster.err" | head -1)
base=${line#listening on }
url="$base/varn/fetchproject.php"
record=$(curl -s -d "$form" "$url")
[[ $record == '{"TestAds":'* ]] || { echo "faults: the cluster answered: $record"; exit 1; }

# --- 1. an instance killed under load -------------------------------------------------------
cat >"$work/count.lua" <<LUA
wrk.method = "POST"
wrk.body = "$form"
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
local expected = [[$record]]
local threads = {}
function setup(thread) table.insert(threads, thread) end
function init() wrong = 0 end
function response(status, headers, body)
  if status ~= 200 or body ~= expected then wrong = wrong + 1 end
end
function done(summary, latency, requests)
  local wrongs = 0
  for _, thread in ipairs(threads) do wrongs = wrongs + thread:get("wrong") end
  local e = summary.errors
  local failed = wrongs + e.connect + e.read + e.write + e.timeout
  io.write(string.format("requests %d failed %d (%.4f %%) [wrong replies %d, connect %d, read %d, write %d, timeout %d]\n",
    summary.requests, failed, 100 * failed / summary.requests, wrongs, e.connect, e.read, e.write, e.timeout))
end
LUA
victim=$(cat "$work/cluster/run/instance-2.pid")
(sleep $((duration / 3)) && kill -KILL "$victim") &
killer=$!
echo "1. instance 2 (pid $victim) SIGKILLed $((duration / 3)) s into a ${duration} s wrk run at 64 connections:"
wrk -t 4 -c 64 -d "${duration}s" -s "$work/count.lua" "$url" | grep '^requests'
wait "$killer" || true

# --- 2. PostgreSQL restarted ----------------------------------------------------------------
answered() { [ "$(curl -s -m 2 -d "$form" "$url")" = "$record" ]; }
start=$(date +%s.%N)
cluster restart-db "$work/cluster"
back=$(date +%s.%N)
until answered; do
  sleep 0.05
  awk -v s="$back" -v n="$(date +%s.%N)" 'BEGIN {exit !(n - s > 30)}' && break
done
done_at=$(date +%s.%N)
awk -v a="$start" -v b="$back" -v c="$done_at" 'BEGIN {
  printf "2. PostgreSQL restarted (fast shutdown and start took %.2f s): the exchanges answered again %.2f s after it was back, %.2f s after the restart began\n", b - a, c - b, c - a }'
answered || echo "   ...and still do not answer"

# --- 3. slow sockets at nginx ---------------------------------------------------------------
port=${base##*:}
python3 - "$port" "$slow_sockets" "$form" "$record" <<'PY'
import resource, socket, sys, threading, time
port, count, form, record = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3], sys.argv[4]
soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))
if hard < count + 200:
    count = hard - 200
    print(f"   (descriptor limit {hard}: {count} slow sockets)")
# The slow sockets come from 127.0.0.2, so nginx's cap per client address meets them, not the
# normal requests from 127.0.0.1.
slow = []
for _ in range(count):
    s = socket.socket()
    s.bind(("127.0.0.2", 0))
    s.setblocking(False)
    try:
        s.connect(("127.0.0.1", port))
    except BlockingIOError:
        pass
    slow.append(s)
head = b"POST /varn/fetchproject.php HTTP/1.1\r\nHost: 127.0.0.1\r\n"
stop = False
def drip():
    i = 0
    while not stop:
        for s in slow:
            try:
                s.send(head[i % len(head):i % len(head) + 1])
            except OSError:
                pass
        i += 1
        for _ in range(20):
            if stop: break
            time.sleep(0.1)
threading.Thread(target=drip, daemon=True).start()
request = ("POST /varn/fetchproject.php HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
           "Content-Type: application/x-www-form-urlencoded\r\n"
           f"Content-Length: {len(form)}\r\n\r\n{form}").encode()
latencies, failures = [], 0
start = time.monotonic()
while time.monotonic() - start < 15:
    t = time.monotonic()
    try:
        c = socket.create_connection(("127.0.0.1", port), timeout=5)
        c.sendall(request)
        reply = b""
        while chunk := c.recv(65536):
            reply += chunk
        c.close()
        ok = reply.startswith(b"HTTP/1.1 200") and reply.endswith(record.encode())
    except OSError:
        ok = False
    latencies.append(time.monotonic() - t)
    failures += not ok
    time.sleep(0.2)
stop = True
latencies.sort()
print(f"3. {count} sockets dripping a header byte every 2 s at nginx: {len(latencies)} normal "
      f"requests in 15 s, {failures} failed, median {1000 * latencies[len(latencies) // 2]:.1f} ms, "
      f"slowest {1000 * latencies[-1]:.1f} ms")
for s in slow:
    s.close()
PY
