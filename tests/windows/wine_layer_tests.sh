#!/usr/bin/env bash
# Runs the Windows-layer tests (windows_layer_tests.exe) under Wine in a fresh prefix with their
# partners on the Linux side: the simulated IC-7300 on Wine's COM1, the loopback schedule server
# serving the real EiBi fixtures, and Hamlib's `rigctl -m 2`, which reads the frequency from the
# Winsock CAT server, sets 7.100000 MHz and reads it back.
# Usage: wine_layer_tests.sh <windows_layer_tests.exe> <ic7300-sim> <loopback_schedule_server>
set -euo pipefail
tests="$(realpath "$1")"
simulator="$(realpath "$2")"
schedule_server="$(realpath "$3")"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
for tool in wine wineserver rigctl python3; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
source "$here/wine_prefix.sh"
work="$(mktemp -d)"
partners=()
cleanup() {
  for p in "${partners[@]}"; do kill "$p" 2>/dev/null || true; done
  [ -n "${WINEPREFIX:-}" ] && wineserver -k >/dev/null 2>&1 || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $1" >&2; exit 1; }

"$simulator" --link "$work/ic7300" --log "$work/sim.log" </dev/null >/dev/null &
partners+=($!)
mkfifo "$work/server-input"
"$schedule_server" <"$work/server-input" >"$work/server-ports" &
partners+=($!)
exec 3>"$work/server-input"  # held open: the server serves until it closes
for _ in $(seq 50); do [ -e "$work/ic7300" ] && [ -s "$work/server-ports" ] && break; sleep 0.1; done
[ -e "$work/ic7300" ] || fail "the simulator made no port"
read -r http_port halfway_port <"$work/server-ports" || fail "the schedule server gave no port"
cat_port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')

fresh_wine_prefix "$work/prefix" "$work/ic7300"
fixtures="$(realpath "$here/../../../shared/fixtures/eibi")"
VELTRONA_TEST_COM=COM1 VELTRONA_TEST_CAT_PORT=$cat_port VELTRONA_TEST_HTTP_PORT=$http_port \
  VELTRONA_TEST_HALFWAY_PORT=$halfway_port \
  VELTRONA_TEST_FIXTURES="$(winepath -w "$fixtures" 2>/dev/null)" \
  wine "$tests" >"$work/tests.out" 2>&1 &
tests_pid=$!

# rigctl, once the CAT server answers: the frequency the test published, the set, the new one.
answered=""
for _ in $(seq 600); do
  answered=$(rigctl -m 2 -r "127.0.0.1:$cat_port" f 2>/dev/null || true)
  [ -n "$answered" ] && break
  kill -0 "$tests_pid" 2>/dev/null || break
  sleep 0.1
done
[ "$answered" = 14074000 ] || { cat "$work/tests.out"; fail "rigctl read \"$answered\", not 14074000"; }
mapfile -t lines < <(rigctl -m 2 -r "127.0.0.1:$cat_port" f F 7100000 f)
[ "${lines[*]}" = "14074000 7100000" ] || fail "rigctl saw \"${lines[*]}\", not 14074000 then 7100000"
status=0
wait "$tests_pid" || status=$?
tr -d '\r' <"$work/tests.out"
[ "$status" -eq 0 ] || fail "the Windows-layer tests failed under Wine"
grep -q '\[  SKIPPED \]' "$work/tests.out" && fail "a Windows-layer test was skipped"
echo "wine: the Windows layers passed against the simulator, rigctl and the schedule server"
