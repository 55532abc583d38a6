#!/usr/bin/env bash
# The real program's window road over a settings store it cannot use as usual, under X:
# - another process (sqlite3) holds the store while the window starts: the start waits, says
#   so in a box over the window, and the window's end, with the store free again, leaves the
#   favourites and options as they were;
# - the store's folder cannot be written (run as nobody when we are root, since root writes
#   through permission bits): read, said in a box, and the window ends with 0 and nothing
#   written;
# - sqlite3 takes the store as the window closes: held 5 s, the run's window place, options
#   and recent folders are kept all the same, with no box; held on, a box names the store and
#   what is not saved: Retry once sqlite3 has let go saves them, Cancel ends without them and
#   the store stays as it was;
# - the store's file cannot grow (a file-size limit, as on a full disk) as the window closes:
#   a warning box and stderr name what was not saved and why, and the run ends with 3;
# - a store of ours whose values table lacks a column: told in a box as damaged, moved aside
#   whole, and the run goes on with a new store.
# Each run ends by closing its window once the box is answered. Each road has an X server of
# its own (the script runs itself once a road), as a user's session starts the program afresh.
set -u
PROBE=$1; WORK=$2; ROAD=${3:-}
if [ -z "$ROAD" ]; then
  status=0
  for road in readonly busy held retry cancel full layout; do
    bash "$0" "$PROBE" "$WORK/$road" "$road"; rc=$?
    [ $rc = 77 ] && exit 77
    status=$((status + rc))
  done
  [ $status = 0 ] && echo "a busy, read-only or other-layout store: told in a box, nothing lost, the window ends with 0"
  exit $status
fi
GS=${GLYPHSCOPE:?the program to test}
source "$GS_SOURCE_DIR/tests/support/xsession.sh"
source "$GS_SOURCE_DIR/tests/app/x11_program.sh"
xs_missing xwininfo xprop sqlite3 setpriv
xp_work settings
source "$GS_SOURCE_DIR/tests/app/store.sh"
xs_start --wm

stored() {  # every option, favourite and recent list as sqlite3 reads them
  sqlite3 "$GLYPHSCOPE_REGISTRY" "SELECT path, name, type, quote(data) FROM reg_entries
    WHERE path LIKE '%\\Options%' OR path LIKE '%\\Favorites%' OR path LIKE '%\\MRU%' ORDER BY path, seq"
}
# box_then_exit NAME PID: waits for the box over the main window, takes a picture, answers
# it (and a tip of the day that the defaults bring), closes the window; status 0 expected.
box_then_exit() {
  local name=$1 pid=$2 id box tip
  box=$(XS_SEEN="cat $name.out; xs_names" xp_box_window) &&
    XS_SEEN="cat $name.out; xs_names" xs_window "$XP_MAIN" NORMAL >/dev/null &&
    XS_SEEN="cat $name.out; xs_names" xs_no_splash glyphscope || {
    fail "$name: no box over the window: $(cat "$name.out")"; xp_stop "$pid"; return; }
  xs_shot "$name.png"
  # Answered once it has the keyboard.
  xdotool windowactivate "$box" 2>/dev/null
  xs_window_active "$box" || fail "$name: the box is not active"
  xdotool key Return
  xs_window_gone "$box" || fail "$name: the box stayed"
  if [ "$name" = busy ] || [ "$name" = layout ]; then
    tip=$(xs_window "^Tip Of The Day") && xs_window_active "$tip" && xdotool key Escape &&
      xs_window_gone "$tip" || fail "$name: no tip"
  fi
  id=$(xp_main_window) || fail "$name: no main window after the box"
  xdotool key --window "$id" alt+F4
  if ! xs_exit "$pid"; then fail "$name: still running after its window was closed"; xp_stop "$pid"
  elif [ "$XS_RC" != 0 ]; then fail "$name: exit status $XS_RC: $(cat "$name.out")"; fi
  grep -q "Unexpected" "$name.out" && fail "$name: $(cat "$name.out")"
}

# The store, made by the program: favourites in folders, options changed from their defaults.
export GLYPHSCOPE_REGISTRY="$WORK/settings/registry.sqlite3"
gs_store_without_tips "$PROBE" "$GLYPHSCOPE_REGISTRY"
printf 'Shell|/usr/lib/shell.dll\nIcons|/usr/share/icons\n' | "$PROBE" favorites add-many || fail "add-many"
sqlite3 "$GLYPHSCOPE_REGISTRY" "UPDATE reg_values SET data = 7 WHERE name = 'MRULimit'"
before=$(stored)
echo "$before" | grep -q "Shell" || fail "no favourites stored: $before"

if [ "$ROAD" = readonly ]; then  # a folder that cannot be written
if [ "$(id -u)" = 0 ]; then
  chown -R 65534:65534 settings; chmod 755 "$WORK"
  mkdir -p run-nobody; chown 65534:65534 run-nobody; chmod 700 run-nobody
  as_other() { setpriv --reuid=65534 --regid=65534 --clear-groups env XDG_RUNTIME_DIR="$WORK/run-nobody" "$@"; }
else
  as_other() { "$@"; }
fi
chmod 555 settings
as_other "$GS" >readonly.out 2>&1 &
box_then_exit readonly $!
grep -q "is in a folder that cannot be written" readonly.out || fail "the read-only folder was not said: $(cat readonly.out)"
chmod 755 settings
[ "$(stored)" = "$before" ] || fail "the read-only run changed the store"
ls settings | grep -q journal && fail "a journal was left: $(ls settings)"
fi

# hold: sqlite3 takes the store whole and keeps it until let_go (its input, a fifo, stays open
# on fd 7 here alone: the program is started before, or with 7>&-).
hold() {
  rm -f hold; mkfifo hold
  sqlite3 "$GLYPHSCOPE_REGISTRY" <hold >held.txt 2>&1 &
  holder=$!
  exec 7>hold
  printf "BEGIN EXCLUSIVE;\nSELECT 'locked';\n" >&7
  xs_line held.txt '^locked$' || fail "sqlite3 did not take the lock: $(cat held.txt)"
}
let_go() { printf 'COMMIT;\n' >&7; exec 7>&-; wait $holder; }
# The store's box after the window has gone: a dialog of the program's name.
store_box() { xs_find "$XP_MAIN" DIALOG; }

if [ "$ROAD" = busy ]; then
# Held by sqlite3 until the window is up and the program has said that the store is busy.
hold
"$GS" >busy.out 2>&1 7>&- &
pid=$!
xs_line busy.out 'is busy' || fail "the busy store was not said: $(cat busy.out)"
let_go
box_then_exit busy $pid
[ "$(stored)" = "$before" ] || fail "the busy start changed the store: $(diff <(echo "$before") <(stored))"
fi

if [ "$ROAD" = held ] || [ "$ROAD" = retry ] || [ "$ROAD" = cancel ] || [ "$ROAD" = full ]; then
# The run lists a folder (a recent folder of its own), stands its window elsewhere, and
# finds the options' MRULimit gone from the store: its end writes all three back.
mkdir icons
/usr/bin/convert-im6.q16 -size 16x16 xc:red icons/red.ico || fail "no icon made"
sqlite3 "$GLYPHSCOPE_REGISTRY" "DELETE FROM reg_values WHERE name = 'MRULimit'"
before=$(stored)
if [ "$ROAD" = full ]; then
  # Files written past 1 KiB are refused (EFBIG, as a full disk refuses them): proved first.
  ( trap '' XFSZ; ulimit -f 1
    dd if=/dev/zero of=probe bs=4096 count=1 seek=1 2>/dev/null && exit 98
    exec "$GS" "/X:$WORK/icons" ) >$ROAD.out 2>&1 &
else
  "$GS" "/X:$WORK/icons" >$ROAD.out 2>&1 &
fi
pid=$!
XS_SEEN="cat $ROAD.out; xs_names" xs_no_splash glyphscope >/dev/null
id=$(xp_main_window) || { fail "no main window: $(cat $ROAD.out)"; xp_stop $pid; exit $failures; }
xdotool windowmove "$id" 150 90
_moved() { [ "$(xp_origin "$id" | cut -d' ' -f1)" -ge 150 ]; }
XS_SEEN="xp_origin $id" xs_wait "the window at its new place" _moved || fail "the window did not move"
[ "$ROAD" = full ] || hold
closed=${EPOCHREALTIME/./}
# Closed by the keys a user presses, on the window that has the keyboard: a key sent to a
# window (--window) leaves Alt down in the server for the keys that follow.
xdotool windowactivate --sync "$id" 2>/dev/null
xdotool key alt+F4
# The window goes, by its id: the box that may follow at once has the window's name.
xs_window_gone "$id" || fail "the window stayed: $(cat $ROAD.out)"
fi

if [ "$ROAD" = held ]; then
_past() { [ $((${EPOCHREALTIME/./} - closed)) -ge 5000000 ]; }
xs_wait "5 s past the close" _past
kill -0 $pid 2>/dev/null || fail "ended with the store held: $(cat held.out)"
store_box >/dev/null && fail "a box within the wait: $(xs_names)"
let_go
if ! xs_exit $pid; then fail "still running once the store was free"; xp_stop $pid
elif [ "$XS_RC" != 0 ]; then fail "exit status $XS_RC: $(cat held.out)"; fi
fi

if [ "$ROAD" = retry ] || [ "$ROAD" = cancel ] || [ "$ROAD" = full ]; then
box=$(XS_SEEN="cat $ROAD.out; xs_names" xp_box_window) || fail "no box while the store stayed held"
xs_shot "$ROAD.png"
[ "$ROAD" = retry ] && let_go
# Retry is answered from the keyboard (Return, the default), Cancel by a click on its button
# (the rightmost). A key or click that comes before the box takes input is lost: given again
# until the box goes.
read -r bx by bw bh < <(xp_box "$box")
for try in 1 2 3 4 5 6 7 8 9 10; do
  if [ "$ROAD" = retry ]; then
    xs_window_active "$box" || xdotool windowactivate "$box" 2>/dev/null
    xdotool key Return
  else
    xdotool mousemove $((bx + bw - 51)) $((by + bh - 24)) click 1
  fi
  XS_BOUND=3 xs_window_gone "$box" 2>/dev/null && break
done
xs_window_gone "$box" || fail "$ROAD: the box was not answered"
if ! xs_exit $pid; then fail "$ROAD: still running after the box"; xp_stop $pid
elif [ "$XS_RC" = 98 ]; then fail "$ROAD: the file-size limit did not refuse a write"
elif [ "$XS_RC" != "$([ "$ROAD" = full ] && echo 3 || echo 0)" ]; then fail "$ROAD: exit status $XS_RC: $(cat $ROAD.out)"; fi
[ "$ROAD" = cancel ] && let_go
fi

if [ "$ROAD" = held ] || [ "$ROAD" = retry ]; then
after=$(stored)
echo "$after" | grep -q "MRULimit" || fail "$ROAD: the options were not saved"
echo "$after" | grep -qF "$WORK/icons" || fail "$ROAD: the recent folder was not saved"
place=$(sqlite3 "$GLYPHSCOPE_REGISTRY" "SELECT data FROM reg_entries WHERE path LIKE '%\\Storage' AND name = 'NormPos'")
case "$place" in 1[5-9][0-9],*) ;; *) fail "$ROAD: the window's place was not saved: '$place'";; esac
grep -q "not saved" $ROAD.out && fail "$ROAD: $(cat $ROAD.out)"
fi
if [ "$ROAD" = cancel ]; then
[ "$(stored)" = "$before" ] || fail "the cancelled end changed the store: $(diff <(echo "$before") <(stored))"
grep -q "is busy (another program is using it); not saved: the window's place, panels and toolbars, the recent folders" \
  cancel.out || fail "what was not saved was not said: $(cat cancel.out)"
fi

if [ "$ROAD" = full ]; then
[ "$(stored)" = "$before" ] || fail "the refused end changed the store: $(diff <(echo "$before") <(stored))"
grep -q "could not be written (.*); not saved: the window's place, panels and toolbars, the recent folders" \
  full.out || fail "what was not saved was not said: $(cat full.out)"
fi

if [ "$ROAD" = layout ]; then
# Ours by its marks, but its values table lacks the column the names are looked up by.
sqlite3 "$GLYPHSCOPE_REGISTRY" "DROP INDEX reg_values_name; ALTER TABLE reg_values DROP COLUMN name_fold"
sum=$(md5sum <"$GLYPHSCOPE_REGISTRY")
"$GS" >layout.out 2>&1 &
box_then_exit layout $!
grep -q "is damaged (its table reg_values has no column name_fold); moved aside to" layout.out ||
  fail "the other layout was not said: $(cat layout.out)"
aside=$(ls settings/registry.sqlite3.corrupt-* 2>/dev/null | grep -v journal)
[ -n "$aside" ] && [ "$(md5sum <"$aside")" = "$sum" ] || fail "not moved aside whole: $(ls settings)"
sqlite3 "$GLYPHSCOPE_REGISTRY" "SELECT name_fold FROM reg_values LIMIT 1" >/dev/null || fail "no new store"
fi
exit $failures
