#!/usr/bin/env bash
# The real program under X and a window manager, on a folder of four icons (alpha_1, beta_2,
# delta_3, gamma_4 in the list). Find (Ctrl+S) and Find Next (F3) each leave their hit alone
# selected: Home, Shift+Right select the first two, and Find for "gamma" selects gamma_4
# alone; Find for "ta" selects beta_2, then Find Next delta_3 alone. A search that finds
# nothing more shows "not found" and leaves nothing selected, by Find Next and by Find. What
# is selected is read from Send To (F9): a mail composer on PATH notes the icons it is handed
# (with nothing selected, F9 sends nothing). Then Shift+F10, like the Menu key, opens the
# list's context menu. Every screenshot stays in the work folder.
set -u
WORK=$2
GS=${GLYPHSCOPE:?the program to test}
. "${GS_SOURCE_DIR:-$(dirname "$0")/../..}/tests/support/xsession.sh"
. "$(dirname "$0")/x11_program.sh"
. "$(dirname "$0")/store.sh"
xs_missing sqlite3 xwininfo xprop /usr/bin/import /usr/bin/convert /usr/bin/compare
xp_work bin icons
xp_home

xp_four_icons
# The composer notes the names of the icons it is to attach, one line each, in mail.N.
cat >bin/xdg-email <<MAILER
#!/bin/sh
n=\$((\$(ls "$WORK" | grep -c '^mail\.[0-9]') + 1))
while [ \$# -gt 0 ]; do
  [ "\$1" = --attach ] && basename "\$2" >>"$WORK/mail.tmp"
  shift
done
mv "$WORK/mail.tmp" "$WORK/mail.\$n"
MAILER
chmod +x bin/xdg-email
gs_store_without_tips "$1" "$GLYPHSCOPE_REGISTRY"

xs_start --wm
PATH="$WORK/bin:$PATH" "$GS" "/X:$WORK/icons" >out.txt 2>&1 &
pid=$!
main=$(xp_main_window) || { echo "FAIL: no main window: $(cat out.txt)"; xp_stop $pid; exit 1; }
xdotool mousemove 1020 760  # off the window: no hover highlight in the pictures

XS_SEEN="cat out.txt" xp_four_listed || { fail "the folder was not listed"; xp_stop $pid; exit 1; }

# sent EXPECTED: Send To hands the composer exactly these icons (sorted names, one line).
sent() {
  local want=$1 got mail
  mail=mail.$(($(ls | grep -c '^mail\.[0-9]') + 1))
  xdotool key F9
  xs_wait "the composer's $mail" test -s "$mail" || { fail "Send To started no composer: nothing selected"; return; }
  got=$(sort "$mail" | tr '\n' ' ' | sed 's/ $//')
  [ "$got" = "$want" ] || fail "selected: '$got', expected '$want'"
}
# find_open: Ctrl+S until the Find dialog shows (the mail's job may still hold the window).
find_open() {
  _find_open() {
    xdotool search --onlyvisible --name '^Find\.\.\.$' >/dev/null 2>&1 && return 0
    xdotool windowactivate --sync "$main" key ctrl+s 2>/dev/null
    XS_BOUND=2 xs_window '^Find\.\.\.$' >/dev/null 2>&1
  }
  xs_wait "the Find dialog" _find_open || { fail "Ctrl+S opened no Find dialog"; return 1; }
  xs_active '^Find\.\.\.$'
}
# find TEXT: the Find dialog, the text and Enter.
find() {
  find_open || return 1
  xdotool key ctrl+a type "$1"
  xdotool key Return
  xs_gone '^Find\.\.\.$' || fail "Enter left the Find dialog open"
}
# idle: the window takes commands again (its Find dialog opens); Escape leaves the search
# as it was.
idle() {
  find_open || return 1
  xdotool key Escape
  xs_gone '^Find\.\.\.$' || fail "Escape left the Find dialog open"
  xs_window_active "$main"
}

shot() { xs_shot "$@" || fail "no settled screenshot $1"; }
mails() { ls | grep -c '^mail\.[0-9]'; }
# missed PICTURE: a box says the search found nothing; once Enter closes it, nothing is
# selected: F9 starts no composer (the next Send To is the only new mail).
missed() {
  local box
  box=$(xp_box_window) || { fail "no box after a search that finds nothing ($1)"; return; }
  shot "$1"
  xs_window_active "$box" && xdotool key Return
  xs_window_gone "$box" || fail "Enter left the box open"
  local before; before=$(mails)
  xdotool key F9
  find alpha
  sent "alpha_1.ico"
  [ "$(mails)" = $((before + 1)) ] || fail "after $1 something was still selected: F9 sent $(tr "\n" " " <"mail.$((before + 1))")"
}

shot listed.png
xdotool mousemove --window "$main" 300 400 click 1 mousemove 1020 760  # the list's empty part: the keys go there
shot focused.png
xdotool key Home
shot first.png focused.png
xdotool key shift+Right
shot two.png first.png
sent "alpha_1.ico beta_2.ico"

# Two selected, Find a third: only it.
find gamma
shot found.png two.png
sent "gamma_4.ico"

# A text two icons hold: Find gives the first alone, Find Next the second alone, and Find
# Next again finds nothing more.
find ta
shot found-ta.png found.png
sent "beta_2.ico"
idle
xdotool key F3
shot found-next.png found-ta.png
sent "delta_3.ico"
idle
xdotool key F3
missed notfound-next.png

# Find for a text no icon holds.
find nothing
missed notfound.png

# Shift+F10 and the Menu key each open the list's context menu.
for key in shift+F10 Menu; do
  xdotool windowactivate --sync "$main" 2>/dev/null
  xs_window_active "$main" || break
  before=before-$key.png
  shot "$before"
  xdotool key "$key"
  if xp_popup_shows; then
    shot "menu-$key.png" "$before"
    xdotool key Escape
    xs_no_popup glyphscope || fail "Escape left the menu of $key open"
  else
    fail "$key opened no context menu in the list"
  fi
done

xp_stop $pid
[ $failures -eq 0 ] && echo "find: each hit is selected alone, a miss leaves nothing selected; Shift+F10 opens the list's menu"
exit $failures
