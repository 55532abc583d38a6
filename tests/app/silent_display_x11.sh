#!/usr/bin/env bash
# The real program under a display that takes the connection and never answers: an X server
# stopped with SIGSTOP, a listener on an X server's TCP port that accepts and says nothing (a
# dead tunnel), and one that answers the connection's setup and no request. "/XB:" waits a
# few seconds for it, then runs as without a display: its icons written, its boxes on stderr,
# README's exit status; a failing "/XBS:" and a plain start end the same way. SIGTERM, Ctrl-C's
# SIGINT or SIGHUP while the program waits for the display, or while the windows' library
# connects to one that stopped answering after the check, ends it by that signal at once,
# before anything is written, saying only that it was stopped before the batch began. Every
# run is bounded: one that hangs fails the test instead.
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

# run ARG [DISPLAY]: the program, bounded, on the stopped server or DISPLAY; sets status and
# said (stderr, lines joined by " / ").
run() {
  rm -rf out; mkdir -p out/blocked/sample_2.ico
  DISPLAY=${2:-$stopped_display} timeout -k 10 120 "$GS" "$1" >/dev/null 2>err.txt
  status=$?
  said=$(sed ':a;N;$!ba;s/\n/ \/ /g' err.txt)
}
# What a display that did not answer makes the program say first.
silent_on() { echo "glyphscope: the display \"$1\" did not answer in [0-9]+ s; boxes are printed here instead"; }
silent=$(silent_on "$stopped_display")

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

# Fake servers on an X display's TCP port (tests/app/mute_x_server.py), one a mode: one that
# takes the connection and says nothing (a dead tunnel), one that answers the connection's
# setup and no request, one that answers the display check and stops answering before the
# windows' library connects (each run connects twice). Each notes what it took in $WORK/MODE.
for mode in accept setup first; do
  python3 "$GS_SOURCE_DIR/tests/app/mute_x_server.py" "$WORK/$mode" $mode &
  listener="${listener:-} $!"
  _named() { [ -s "$WORK/$mode.display" ]; }
  xs_wait "the $mode listener to take a port" _named || exit 1
done
noted() { [ "$(grep -cx "$2" "$WORK/$1" 2>/dev/null)" -ge "$3" ]; }

# A server that answers the setup alone is waited for as one that answers nothing.
tunnel=$(cat "$WORK/setup.display")
run "/XB:$WORK/src/*.*,$WORK/out" "$tunnel"
written=$(ls out | grep -vx blocked | wc -l)
[ "$status" = 0 ] && [ "$written" -ge 4 ] &&
  printf '%s' "$said" | grep -Eqx "$(silent_on "$tunnel") / glyphscope: Information: $written icon\\(s\\) saved\\." ||
  fail "/XB: under a server that answers only the setup: $status, $said, $(ls out | tr '\n' ' ')"

# The signal is sent once the program waits: for the check's connection, for the check's
# request, or in the windows' library's connection after the check passed.
while read -r mode what count; do
  tunnel=$(cat "$WORK/$mode.display")
  for sig in TERM INT HUP; do
    rm -rf out; mkdir out; : >"$WORK/$mode"
    # Job control gives SIGINT its default action, as a terminal's Ctrl-C finds it.
    set -m; DISPLAY=$tunnel "$GS" "/XB:$WORK/src/*.*,$WORK/out" </dev/null >/dev/null 2>err.txt & pid=$!; set +m
    xs_wait "the program's $what to $mode" noted $mode $what $count || { fail "$mode $sig: no $what"; kill -9 $pid; continue; }
    kill -$sig $pid
    if xs_exit $pid; then
      [ "$XS_RC" = $((128 + $(kill -l $sig))) ] || fail "$mode: SIG$sig while waiting for the display ended $XS_RC: $(cat err.txt)"
    else
      fail "$mode: SIG$sig while waiting for the display did not end it"; kill -9 $pid
    fi
    [ "$(cat err.txt)" = "glyphscope: stopped by a signal before the batch began." ] ||
      fail "$mode: SIG$sig while waiting for the display said: $(cat err.txt)"
    [ -z "$(ls -A out)" ] || fail "$mode: SIG$sig while waiting for the display left $(ls -A out | tr '\n' ' ')"
  done
done <<'WAITS'
accept accepted 1
setup  request  1
first  request  2
WAITS

[ $failures = 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "a silent display: waited for a few seconds, a stop signal ends the wait and the connection after it"
