#!/usr/bin/env bash
# The real program under X and a window manager, on a folder of four icons, with a text of the
# user's on the clipboard (put there and read back with xclip, as another program would). In
# each view style (Alt+1 to Alt+4) Ctrl+C with several entries selected, and with none
# selected but a current entry, leaves the user's text on the clipboard: Copy is off then,
# and the list must not put an entry's caption there instead. A key after Ctrl+C that
# changes the screen shows that Ctrl+C was taken before the clipboard is read. With one
# entry selected Ctrl+C puts its picture there; in its caption editor (F2) Ctrl+C copies the
# part of the caption selected in it. Every screenshot stays in the work folder.
set -u
WORK=$2
GS=${GLYPHSCOPE:?the program to test}
. "${GS_SOURCE_DIR:-$(dirname "$0")/../..}/tests/support/xsession.sh"
. "$(dirname "$0")/x11_program.sh"
. "$(dirname "$0")/store.sh"
xs_missing xclip sqlite3 xwininfo xprop /usr/bin/import /usr/bin/convert /usr/bin/compare
xp_work icons
xp_home

xp_four_icons
gs_store_without_tips "$1" "$GLYPHSCOPE_REGISTRY"

xs_start --wm
"$GS" "/X:$WORK/icons" >out.txt 2>&1 &
pid=$!
main=$(xp_main_window) || { echo "FAIL: no main window: $(cat out.txt)"; xp_stop $pid; exit 1; }
xdotool mousemove 1020 760  # off the window: no hover highlight in the pictures

XS_SEEN="cat out.txt" xp_four_listed || { fail "the folder was not listed"; xp_stop $pid; exit 1; }

users_text="the user's own text, $$"
clip() { xclip -selection clipboard -o 2>/dev/null; }
holds() { [ "$(clip)" = "$1" ]; }
# own_text: the user's text on the clipboard, served by xclip until another program takes it.
own_text() {
  printf '%s' "$users_text" | xclip -selection clipboard -i >/dev/null 2>&1
  XS_SEEN=clip xs_wait "the user's text on the clipboard" holds "$users_text"
}
shot() { xs_shot "$@" || fail "no settled screenshot $1"; }
# key NAME KEYS...: the keys, then a screenshot that differs from the one before.
key() {
  local name=$1; shift
  xdotool key "$@"
  shot "$name.png" "$before"
  before=$name.png
}
# kept WHAT: after Ctrl+C and a key that changed the screen, the clipboard holds the user's text.
kept() { holds "$users_text" || fail "$1: Ctrl+C replaced the user's text with '$(clip)'"; }

# click NAME: a click on the list's empty part (it takes the keys and selects nothing).
click() {
  xdotool mousemove --window "$main" 300 400 click 1 mousemove 1020 760
  shot "$1.png" "$before"
  before=$1.png
}
xdotool mousemove --window "$main" 300 400 click 1 mousemove 1020 760
shot focused.png  # the list has the keys (the screen may look as it did)
before=focused.png
n=0
for style in large small list details; do
  n=$((n + 1))
  [ $n = 1 ] || key "$style" alt+$n
  key "$style-first" Home         # the first entry selected and current
  key "$style-all" ctrl+a
  key "$style-several" ctrl+space # all but the current first
  own_text
  xdotool key ctrl+c
  key "$style-all-again" ctrl+space
  kept "$style, several entries selected"
  click "$style-none"             # the first entry stays current
  own_text
  xdotool key ctrl+c
  key "$style-current" ctrl+space
  kept "$style, no entry selected"
  key "$style-end" ctrl+space
done

# One entry selected: Copy is on, and Ctrl+C puts its picture there.
key one Home
own_text
xdotool key ctrl+c
pictured() { xclip -selection clipboard -t TARGETS -o 2>/dev/null | grep -q '^image/'; }
XS_SEEN="xclip -selection clipboard -t TARGETS -o" xs_wait "a picture on the clipboard" pictured ||
  fail "Ctrl+C with one entry selected put no picture on the clipboard"

# Its caption editor: the text selected in it is what Ctrl+C copies.
own_text
xdotool key F2
xdotool key End shift+Left ctrl+c
XS_SEEN=clip xs_wait "the caption's last letter on the clipboard" holds 1 || fail "the caption editor's Ctrl+C copied '$(clip)', not '1'"
xdotool key Escape
shot renamed-not.png

xp_stop $pid
[ $failures -eq 0 ] && echo "clipboard: Ctrl+C with Copy off keeps the user's text in every view style; the caption editor copies its selection"
exit $failures
