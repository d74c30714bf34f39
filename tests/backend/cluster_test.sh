#!/usr/bin/env bash
# scripts/cluster as a user runs it: start prints the address first and returns, the game syncs
# through nginx, the media come from nginx with caching headers, stop leaves the data for a
# second start that seeds nothing. Skips (77) without nginx or PostgreSQL's server programs.
#
#   tests/backend/cluster_test.sh CHAINLINE_BACKEND CHAINLINE
set -uo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
backend=$1
game=$2
command -v nginx >/dev/null || [ -x /usr/sbin/nginx ] || { echo "skip: no nginx"; exit 77; }
command -v initdb >/dev/null || ls /usr/lib/postgresql/*/bin/initdb >/dev/null 2>&1 ||
  { echo "skip: no PostgreSQL server programs"; exit 77; }

dir=$(mktemp -d /tmp/cltest-XXXXXX)
cluster() { CHAINLINE_BACKEND=$backend "$root/scripts/cluster" "$@"; }
trap 'cluster stop "$dir" >/dev/null 2>&1; rm -rf "$dir"' EXIT
failures=0
check() {
  if eval "$2"; then echo "ok: $1"; else echo "FAILED: $1"; failures=$((failures + 1)); fi
}

first=$(cluster start "$dir" --instances 2 2>"$dir/start.err" | head -1)
check "start's first line names nginx's address" '[[ $first == "listening on http://127.0.0.1:"* ]]'
[[ $first == "listening on "* ]] || { cat "$dir/start.err"; exit 1; }
base=${first#listening on }
form="ProjectId=1027&Signature=QBY-chainline-rush-7f3c9a41d2e84b6c9e10a5&Version=0.1.0&Platform=Google"
through=$(curl -s -d "$form" "$base/varn/fetchproject.php")
direct=$(curl -s -d "$form" "http://127.0.0.1:$(cat "$dir/run/instance-1.port")/varn/fetchproject.php")
check "an exchange through nginx is the instance's reply" '[ -n "$through" ] && [ "$through" = "$direct" ]'
headers=$(curl -s -D - -o "$dir/icon.png" "$base/torvelads/ads/2001/icon.png")
check "media come from the folder, the same bytes" 'cmp -s "$dir/icon.png" "$dir/media/2001/icon.png"'
check "media carry caching headers" 'grep -qi "^Cache-Control: max-age=604800" <<<"$headers"'
check "a link out of the folder is refused" \
  '[ "$(curl -s -o /dev/null -w "%{http_code}" "$base/torvelads/ads/%2e%2e/run/port")" = 400 ]'

# The sync reports itself among the informational lines.
out=$("$game" --headless --realtime --verbose --seconds 2 --data-dir "$dir/play" --backend "$base" 2>&1)
check "the game syncs with the cluster" \
  'grep -q "Project ad placements fetched from server for Project ID: 1027" <<<"$out"'

cluster stop "$dir"
check "stop ends the instances and nginx" '! curl -s -m 1 "$base/" >/dev/null'
check "stop leaves the data" '[ -f "$dir/postgres/PG_VERSION" ]'
again=$(cluster start "$dir" --instances 1 2>"$dir/start2.err" | head -1)
check "a second start serves the same data" \
  '[ "$(curl -s -d "$form" "${again#listening on }/varn/fetchproject.php")" = "$through" ]'
check "a second start seeds nothing" '! grep -q seeding "$dir/start2.err"'
echo "$failures failed"
[ "$failures" -eq 0 ]
