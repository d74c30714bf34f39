#!/usr/bin/env bash
# The cluster (scripts/cluster: PostgreSQL, N instances, nginx in front) against nginx's static
# reply of the same bytes on the same machine, in the same run: requests/s and p99 latency of the
# project-record exchange at 4, 16, 64 and 256 connections, with 1 and 3 instances, and with 3
# instances behind nginx's 1-second cache of replies (scripts/cluster --cache 1).
#
#   bench/backend/cluster_bench.sh [BACKEND_BINARY]
#   DURATION=10 SETUPS="1:0 3:0 3:1" CONNECTIONS="4 16 64 256" WORKERS=4 THREADS=4 bench/backend/...
#
# SETUPS lists instances:cache-seconds pairs.
#
# WORKERS is nginx's worker processes, for the cluster's nginx and the static one alike; THREADS
# each instance's worker threads. Needs wrk (`scripts/setup --bench`), nginx and PostgreSQL.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
backend=${1:-$root/build/release/chainline-backend}
duration=${DURATION:-10}
setups=${SETUPS:-1:0 3:0 3:1}
connection_counts=${CONNECTIONS:-4 16 64 256}
workers=${WORKERS:-4}
threads=${THREADS:-4}
signature="QBY-chainline-rush-7f3c9a41d2e84b6c9e10a5"
form="ProjectId=1027&Signature=$signature&Version=0.1.0&Platform=Google"

for tool in wrk nginx curl; do
  command -v "$tool" >/dev/null || { echo "bench: $tool is missing (scripts/setup --bench)"; exit 2; }
done
[ -x "$backend" ] || { echo "bench: no $backend (build chainline-backend in Release)"; exit 2; }

work=$(mktemp -d /tmp/clbench-XXXXXX)  # short: PostgreSQL's socket lives under it
chmod 755 "$work"
static_pid=""
cleanup() {
  CHAINLINE_BACKEND=$backend "$root/scripts/cluster" stop "$work/cluster" >/dev/null 2>&1 || true
  [ -n "$static_pid" ] && kill "$static_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

cat >"$work/post.lua" <<LUA
wrk.method = "POST"
wrk.body = "$form"
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
LUA

# One wrk run: "requests/s p99 errors".
measure() {
  local url=$1 connections=$2 out rps p99 errors wrk_threads
  wrk_threads=$((connections < 4 ? connections : 4))
  out=$(wrk -t "$wrk_threads" -c "$connections" -d "${duration}s" --latency -s "$work/post.lua" "$url")
  rps=$(awk '/^Requests\/sec:/ {print $2}' <<<"$out")
  p99=$(awk '$1 == "99%" {print $2}' <<<"$out")
  errors=$(awk '/Non-2xx/ {n += $NF} /Socket errors/ {gsub(",", ""); n += $4 + $6 + $8 + $10} END {print n + 0}' <<<"$out")
  echo "$rps $p99 $errors"
}

start_static() {
  local reply=$1
  mkdir -p "$work/www/varn"
  printf '%s' "$reply" >"$work/www/varn/fetchproject.php"
  chmod -R a+rX "$work/www"
  static_port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
  cat >"$work/static.conf" <<CONF
$([ "$(id -u)" -eq 0 ] && echo "user nobody nogroup;")
worker_processes $workers;
daemon off;
pid $work/static.pid;
error_log $work/static.err warn;
events { worker_connections 4096; }
http {
  access_log off;
  client_body_temp_path $work/body;
  keepalive_requests 1000;
  server {
    listen 127.0.0.1:$static_port backlog=4096;
    root $work/www;
    default_type "text/plain; charset=utf-8";
    location / { error_page 405 =200 \$uri; }
  }
}
CONF
  nginx -p "$work" -c "$work/static.conf" &
  static_pid=$!
  for _ in $(seq 100); do curl -s "http://127.0.0.1:$static_port/" >/dev/null 2>&1 && break; sleep 0.1; done
}

echo "nginx workers $workers, instance threads $threads, ${duration}s per run; $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-9s %-6s %-11s %14s %10s %14s %10s %7s %6s\n' instances cache connections \
  "cluster req/s" "p99" "static req/s" "p99" "ratio" errors
for setup in $setups; do
  n=${setup%%:*}
  cache=${setup##*:}
  line=$(CHAINLINE_BACKEND=$backend "$root/scripts/cluster" start "$work/cluster" --instances "$n" \
    --threads "$threads" --workers "$workers" --cache "$cache" 2>>"$work/cluster.err" | head -1)
  url="${line#listening on }/varn/fetchproject.php"
  reply=$(curl -s -d "$form" "$url")
  [[ $reply == '{"TestAds":'* ]] || { echo "bench: the cluster answered: $reply"; exit 1; }
  [ -n "$static_pid" ] || start_static "$reply"
  if ! cmp -s <(curl -s -d "$form" "http://127.0.0.1:$static_port/varn/fetchproject.php") \
    <(printf '%s' "$reply"); then
    echo "bench: nginx's static file is not the cluster's reply"; exit 1
  fi
  for c in $connection_counts; do
    read -r c_rps c_p99 c_err <<<"$(measure "$url" "$c")"
    read -r s_rps s_p99 s_err <<<"$(measure "http://127.0.0.1:$static_port/varn/fetchproject.php" "$c")"
    ratio=$(awk -v a="$c_rps" -v b="$s_rps" 'BEGIN {printf "%.2f", (b > 0 ? a / b : 0)}')
    printf '%-9s %-6s %-11s %14s %10s %14s %10s %7s %6s\n' "$n" "${cache}s" "$c" "$c_rps" \
      "$c_p99" "$s_rps" "$s_p99" "$ratio" "$((c_err + s_err))"
  done
  CHAINLINE_BACKEND=$backend "$root/scripts/cluster" stop "$work/cluster" >/dev/null
done
