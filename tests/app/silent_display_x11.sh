#!/usr/bin/env bash
# The real program under a display that takes the connection and never answers: an X server
# stopped with SIGSTOP, and a listener on an X server's TCP port that accepts and says
# nothing (a dead tunnel). "/XB:" waits a few seconds for it, then runs as without a display:
# its icons written, its boxes on stderr, README's exit status; a failing "/XBS:" and a plain
# start end the same way. SIGTERM, Ctrl-C's SIGINT or SIGHUP while the program waits for the
# display ends it by that signal at once, before anything is written, saying only that it was
# stopped before the batch began. Every run is bounded: one that hangs fails the test instead.
set -u
PROBE=$1; WORK=$2
GS=${GLYPHSCOPE:?the program to test}
source "$GS_SOURCE_DIR/tests/support/xsession.sh"
source "$GS_SOURCE_DIR/tests/app/x11_program.sh"
xs_missing python3
xp_work
"$PROBE" make-samples src >/dev/null || exit 1
xs_start
xvfb=${XS_PIDS[0]}
stopped_display=$DISPLAY
# A stopped server ignores the SIGTERM that ends it: it is woken first.
trap 'kill -CONT $xvfb 2>/dev/null; xs_stop; [ -n "${listener:-}" ] && kill $listener 2>/dev/null' EXIT
kill -STOP "$xvfb"
[ "$(ps -o stat= -p "$xvfb" | cut -c1)" = T ] || { echo "the X server could not be stopped"; exit 1; }

# run ARG: the program, bounded, on the stopped server; sets status and said (stderr, lines
# joined by " / ").
run() {
  rm -rf out; mkdir -p out/blocked/sample_2.ico
  DISPLAY=$stopped_display timeout -k 10 120 "$GS" "$1" >/dev/null 2>err.txt
  status=$?
  said=$(sed ':a;N;$!ba;s/\n/ \/ /g' err.txt)
}
silent="glyphscope: the display \"$stopped_display\" did not answer in [0-9]+ s; boxes are printed here instead"

run "/XB:$WORK/src/*.*,$WORK/out"
written=$(ls out | grep -vx blocked | wc -l)
[ "$status" = 0 ] || fail "/XB: under a stopped server ended $status: $said"
printf '%s' "$said" | grep -Eqx "$silent / glyphscope: Information: $written icon\\(s\\) saved\\." ||
  fail "/XB: under a stopped server said: $said"
[ "$written" -ge 4 ] || fail "/XB: under a stopped server wrote $(ls out | tr '\n' ' ')"

run "/XBS:$WORK/src/*.*,$WORK/out/blocked"
[ "$status" = 1 ] || fail "a failing /XBS: under a stopped server ended $status: $said"
printf '%s' "$said" | grep -Eqx "$silent / glyphscope: Batch extraction raised an error\\. .*sample.*" ||
  fail "a failing /XBS: under a stopped server said: $said"

run "/X:$WORK/src"
[ "$status" = 2 ] && printf '%s' "$said" | grep -Eqx "$silent / glyphscope: no display to show the main window on.*" ||
  fail "a window start under a stopped server: $status, $said"

# The dead tunnel: a listener on the TCP port of an X display that accepts and says nothing,
# noting each connection it takes.
python3 - "$WORK/accepted" <<'PY' &
import socket, sys
s = socket.socket()
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
for n in range(64, 512):
    try:
        s.bind(("127.0.0.1", 6000 + n))
        break
    except OSError:
        pass
else:
    sys.exit("no free X display port")
s.listen(8)
with open(sys.argv[1] + ".display", "w") as f:
    f.write("127.0.0.1:%d\n" % n)
held = []
while True:
    held.append(s.accept()[0])
    with open(sys.argv[1], "a") as f:
        f.write("accepted\n")
PY
listener=$!
_named() { [ -s "$WORK/accepted.display" ]; }
xs_wait "the listener to take a port" _named || exit 1
tunnel=$(cat "$WORK/accepted.display")
_accepted() { [ "$(cat "$WORK/accepted" 2>/dev/null | wc -l)" -ge "$1" ]; }
n=0
for sig in TERM INT HUP; do
  n=$((n + 1))
  rm -rf out; mkdir out
  # Job control gives SIGINT its default action, as a terminal's Ctrl-C finds it.
  set -m; DISPLAY=$tunnel "$GS" "/XB:$WORK/src/*.*,$WORK/out" >/dev/null 2>err.txt & pid=$!; set +m
  xs_wait "the program to connect to $tunnel" _accepted $n || { fail "$sig: no connection"; kill -9 $pid; continue; }
  kill -$sig $pid
  if xs_exit $pid; then
    [ "$XS_RC" = $((128 + $(kill -l $sig))) ] || fail "SIG$sig while waiting for the display ended $XS_RC: $(cat err.txt)"
  else
    fail "SIG$sig while waiting for the display did not end it"; kill -9 $pid
  fi
  grep -q "did not answer" err.txt && fail "SIG$sig did not end the wait: $(cat err.txt)"
  [ "$(cat err.txt)" = "glyphscope: stopped by a signal before the batch began." ] ||
    fail "SIG$sig while waiting for the display said: $(cat err.txt)"
  [ -z "$(ls -A out)" ] || fail "SIG$sig while waiting for the display left $(ls -A out | tr '\n' ' ')"
done

[ $failures = 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "a silent display: waited for a few seconds, a stop signal ends the wait"
