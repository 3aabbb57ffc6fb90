#!/usr/bin/env bash
# The program started with "/breniknet" on the sample design answers text
# requests from the shell's own tools, over TCP and over UDP. It runs in a
# network namespace of its own, so the protocol's fixed ports are free and
# nothing leaves the machine.
set -euo pipefail
program=$1
design=$2

if [[ "${TEXT_PROTOCOL_SMOKE_INSIDE:-}" != 1 ]]; then
  command -v nc >/dev/null || { echo "nc is not installed (netcat-openbsd)" >&2; exit 1; }
  namespace=(unshare --net)
  [[ $(id -u) -eq 0 ]] || namespace=(unshare --user --map-root-user --net)
  exec env TEXT_PROTOCOL_SMOKE_INSIDE=1 "${namespace[@]}" bash "$0" "$@"
fi

ip link set lo up
home=$(mktemp -d /tmp/tessary-smoke-XXXXXX)
log="$home/program.log"
pid=""
cleanup() {
  if [[ -n "$pid" ]] && kill -0 "$pid" 2>/dev/null; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  rm -rf "$home"
}
trap cleanup EXIT

HOME="$home" XDG_RUNTIME_DIR="$home" QT_QPA_PLATFORM=offscreen "$program" /breniknet "$design" >"$log" 2>&1 &
pid=$!

listening=0
for _ in $(seq 1 300); do
  if nc -z 127.0.0.1 50000 2>/dev/null; then
    listening=1
    break
  fi
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if [[ $listening -ne 1 ]]; then
  echo "The program did not listen on 50000; its output:" >&2
  tail -n 40 "$log" >&2
  exit 1
fi

# The reply is read up to its closing "#", however long a loaded machine takes.
tcp=""
exec 3<>/dev/tcp/127.0.0.1/50000
printf '>V:2,C:191#' >&3
if IFS= read -r -t 60 -d '#' reply <&3; then tcp="$reply#"; fi
exec 3<&-
if [[ "$tcp" != "?V:2,C:191=2#" ]]; then
  echo "TCP: expected ?V:2,C:191=2#, got '$tcp'" >&2
  exit 1
fi

# A UDP reply goes to the requester's address at the protocol's client port:
# one nc listens there for one datagram, another sends the request.
# The request is sent again until the listener has its answer (it may not be
# listening yet when the first goes).
timeout 60 nc -u -l -W 1 -s 127.0.0.3 -p 50001 >"$home/udp.txt" &
listener=$!
for _ in $(seq 1 60); do
  sleep 0.3
  [[ -s "$home/udp.txt" ]] && break
  kill -0 "$listener" 2>/dev/null || break
  printf '>V:2,C:192#' | nc -u -w 1 -s 127.0.0.3 127.0.0.1 50001 || true
done
wait "$listener" || true
udp=$(cat "$home/udp.txt")
if [[ "$udp" != "?V:2,C:192=1064#" ]]; then
  echo "UDP: expected ?V:2,C:192=1064#, got '$udp'" >&2
  exit 1
fi
echo "TCP: $tcp"
echo "UDP: $udp"
