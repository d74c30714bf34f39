#!/usr/bin/env bash
# The backend's project-record reply against nginx serving the same bytes as a static file, both
# on loopback with the same number of worker threads, measured by wrk with the same POST.
#
#   bench/backend/wrk_vs_nginx.sh [BACKEND_BINARY]
#   THREADS=4 CONNECTIONS=4 DURATION=10 WRK_THREADS=2 bench/backend/wrk_vs_nginx.sh
#
# Needs wrk and nginx (`scripts/setup --bench`) and a Release chainline-backend
# (default: build/release/chainline-backend). Prints one line per server: requests/s and p99.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
backend=${1:-$root/build/release/chainline-backend}
threads=${THREADS:-4}
connections=${CONNECTIONS:-$threads}
duration=${DURATION:-10}
wrk_threads=${WRK_THREADS:-2}
signature="QBY-chainline-rush-7f3c9a41d2e84b6c9e10a5"
form="ProjectId=1027&Signature=$signature&Version=0.1.0&Platform=Google"

for tool in wrk nginx curl; do
  command -v "$tool" >/dev/null || { echo "bench: $tool is missing (scripts/setup --bench)"; exit 2; }
done
[ -x "$backend" ] || { echo "bench: no $backend (build chainline-backend in Release)"; exit 2; }

work=$(mktemp -d)
chmod 755 "$work"  # nginx workers may run as another user
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The backend, with the demo data, on a free port.
"$backend" serve --db "$work/backend.db" --media "$work/media" --demo --threads "$threads" \
  >"$work/backend.out" 2>"$work/backend.err" &
pids+=($!)
for _ in $(seq 100); do grep -q listening "$work/backend.out" 2>/dev/null && break; sleep 0.1; done
backend_url=$(sed -n 's/^listening on //p' "$work/backend.out")
[ -n "$backend_url" ] || { cat "$work/backend.err"; exit 1; }

# nginx serves the backend's own reply, byte for byte, at the same path. POST to a static file
# is answered as a GET would be (error_page 405 =200), so both servers get the same request.
mkdir -p "$work/www/varn"
curl -s -d "$form" "$backend_url/varn/fetchproject.php" >"$work/www/varn/fetchproject.php"
chmod -R a+rX "$work/www"
nginx_port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
cat >"$work/nginx.conf" <<CONF
worker_processes $threads;
daemon off;
pid $work/nginx.pid;
error_log $work/nginx.err warn;
events { worker_connections 1024; }
http {
  access_log off;
  client_body_temp_path $work/body;
  keepalive_requests 100;
  server {
    listen 127.0.0.1:$nginx_port;
    root $work/www;
    default_type "text/plain; charset=utf-8";
    location / { error_page 405 =200 \$uri; }
  }
}
CONF
nginx -p "$work" -c "$work/nginx.conf" &
pids+=($!)
for _ in $(seq 100); do curl -s "http://127.0.0.1:$nginx_port/" >/dev/null 2>&1 && break; sleep 0.1; done

if ! cmp -s <(curl -s -d "$form" "http://127.0.0.1:$nginx_port/varn/fetchproject.php") \
  "$work/www/varn/fetchproject.php"; then
  echo "bench: nginx does not give the backend's reply"; exit 1
fi

cat >"$work/post.lua" <<LUA
wrk.method = "POST"
wrk.body = "$form"
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
LUA

echo "reply: $(cat "$work/www/varn/fetchproject.php")"
echo "worker threads $threads, connections $connections, wrk threads $wrk_threads, ${duration}s each"
run() {
  local name=$1 url=$2 out
  out=$(wrk -t "$wrk_threads" -c "$connections" -d "${duration}s" --latency -s "$work/post.lua" "$url")
  local rps p99 errors
  rps=$(awk '/^Requests\/sec:/ {print $2}' <<<"$out")
  p99=$(awk '$1 == "99%" {print $2}' <<<"$out")
  errors=$(grep -E 'Non-2xx|Socket errors' <<<"$out" || true)
  printf '%-8s %12s requests/s   p99 %s %s\n' "$name" "$rps" "$p99" "$errors"
}
run backend "$backend_url/varn/fetchproject.php"
run nginx "http://127.0.0.1:$nginx_port/varn/fetchproject.php"
