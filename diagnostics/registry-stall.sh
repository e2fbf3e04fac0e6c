#!/usr/bin/env bash
# Starts the program on a virtual X display with the desktop's accessibility
# registry stopped (as a registry too busy to answer) and prints how long the
# window did not answer: pings through the single-instance socket every
# 100 ms. Usage: registry-stall.sh [SECONDS_HELD] (default 30). Needs Xvfb,
# D-Bus and the accessibility bus, which it installs. Not part of test.sh.
set -euo pipefail
held=${1:-30}
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/scripts/deps.sh"
tirm_install_missing xvfb xauth at-spi2-core libglib2.0-bin dbus-daemon python3
build=${TIRM_BUILD:-build}
TIRM_TARGETS="tirm-configurator tirm_virtual_panel" "$top/scripts/build.sh" "$build" >/dev/null

work=$(mktemp -d)
export XDG_RUNTIME_DIR=$work
chmod 700 "$work"
cat >"$work/ping.py" <<'PY'
import socket, sys, time
path, seconds = sys.argv[1], float(sys.argv[2])
start = time.monotonic(); worst = 0.0
while time.monotonic() - start < seconds:
    time.sleep(0.1)
    t = time.monotonic()
    try:
        s = socket.socket(socket.AF_UNIX); s.settimeout(120); s.connect(path)
        s.sendall(b"raise\n"); s.recv(1); s.close()
    except OSError as e:
        print("registry-stall: ping failed: %s" % e, flush=True); continue
    ms = (time.monotonic() - t) * 1000; worst = max(worst, ms)
    if ms > 100: print("registry-stall: %5.1f s: the window answered after %.0f ms" % (t - start, ms), flush=True)
print("registry-stall: longest wait for the window %.0f ms" % worst, flush=True)
PY
cat >"$work/inside.sh" <<'INSIDE'
set -euo pipefail
/usr/libexec/at-spi-bus-launcher >/dev/null 2>&1 &
sleep 1
a11y=$(gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus --method org.a11y.Bus.GetAddress |
       sed "s/^('\(.*\)',)$/\1/")
gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
  --method org.freedesktop.DBus.Properties.Set org.a11y.Status IsEnabled "<true>" >/dev/null
# Started by its first call, then held.
gdbus call --address "$a11y" --dest org.a11y.atspi.Registry --object-path /org/a11y/atspi/registry \
  --method org.freedesktop.DBus.Peer.Ping >/dev/null
registry=$(pgrep -n -f at-spi2-registryd)
kill -STOP "$registry"
echo "registry-stall: registry stopped for $HELD s"
started=$(date +%s%N)
LD_LIBRARY_PATH="$TOP/$BUILD/sim/virtual-panel" "$TOP/$BUILD/tirm-configurator" 2>"$WORK/program.err" &
program=$!
while [ ! -S "$XDG_RUNTIME_DIR/TIRM" ]; do sleep 0.05; done
echo "registry-stall: start-up took $(( ($(date +%s%N) - started) / 1000000 )) ms"
python3 "$WORK/ping.py" "$XDG_RUNTIME_DIR/TIRM" "$HELD" &
pinger=$!
sleep "$HELD"
kill -CONT "$registry"
wait "$pinger"
listed=$(gdbus call --address "$a11y" --dest org.a11y.atspi.Registry --object-path /org/a11y/atspi/accessible/root \
         --method org.a11y.atspi.Accessible.GetChildren)
echo "registry-stall: the registry lists: $listed"
sed -n 's/^tirm-configurator: /registry-stall: the program said: /p' "$WORK/program.err"
kill "$program"
INSIDE
xvfb-run -a env TOP="$top" BUILD="$build" WORK="$work" HELD="$held" dbus-run-session -- bash "$work/inside.sh" 2>&1 |
  grep '^registry-stall'
rm -rf "$work"
