# Sourced by the tests that drive the real program under X (after tests/support/xsession.sh).
# Its splash, its main window, its boxes, its popup menus and tool tips all have the name
# "Veltrazone Glyphscope"; they are told apart by their type (xs_type), never by the name or
# the number of windows of that name: the main window is the normal one, a box a dialog, and
# a box may come the moment the main window goes. A window waited for to go is waited for
# by its id. The menus are the windows of its class that the window manager does not manage
# (override redirect) and are not tool tips.
#
#   xp_main_window     wait until the main window is the active one and the splash has gone;
#                      print the main window's id
#   xp_box_window      wait for a box of the program (a dialog of its name); print its id
#   xp_popup_shows     wait until one of its popup menus shows
#   xp_let_go          wait until no client holds the pointer or the keyboard grabbed: a menu
#                      loop of the program has ended, and a key for the window manager reaches
#                      it (asked of the server by $XGRABPROBE)
#   xp_origin ID       the screen position of a window's client area: X Y
#   xp_stop PID        end the program and reap it
#   xp_menu            the id of the popup menu showing (fails when none shows)
#   xp_box ID          a window's client area on the screen: X Y WIDTH HEIGHT
#   xp_geometry REGEX  that of the visible window whose name matches
#   xp_under REGEX X Y whether that window covers the point
#   xp_drag REGEX [--dock] X,Y X,Y...
#                      press at the first point and move through the others; a point written
#                      X,Y+ is out in the open, where the window named must have come under the
#                      mouse before the next step; with --dock the last point is on a dock and
#                      the button goes up once that window has gone
#   xp_work DIR...     a fresh $WORK holding DIR... and a private runtime folder, made the
#                      current folder, the program's store in it, under X (not offscreen);
#                      fail MESSAGE counts into $failures
#   xp_home            a home and settings folder of its own in $WORK (dialogs open there)
#   xp_four_icons      icons/alpha.ico, beta.ico, gamma.ico, delta.ico in the current folder:
#                      32 x 32, red, green, blue, yellow (listed alpha_1, beta_2, delta_3, gamma_4)
#   xp_four_listed     wait until the four icons' colours all show on the screen

XP_MAIN='^Veltrazone Glyphscope$'

xp_main_window() {
  local id
  _xp_main_active() {
    id=$(xdotool getactivewindow 2>/dev/null) && [ "$(xs_type "$id")" = NORMAL ] &&
      xdotool getwindowname "$id" 2>/dev/null | grep -Eq -- "$XP_MAIN"
  }
  XS_SEEN=${XS_SEEN:-"xs_names"} xs_wait "the main window to be active" _xp_main_active || return 1
  xs_no_splash glyphscope || return 1
  echo "$id"
}

xp_box_window() { xs_window "$XP_MAIN" DIALOG; }

xp_menu() { xs_menu glyphscope; }

xp_popup_shows() { xs_popup glyphscope; }

xp_let_go() {
  _xp_free() { [ "$("${XGRABPROBE:?the grab probe}")" = "pointer free keyboard free" ]; }
  XS_SEEN=${XS_SEEN:-"$XGRABPROBE"} xs_wait "the pointer and the keyboard to be let go" _xp_free
}

xp_origin() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} END{print x, y}'
}

xp_stop() {
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

xp_box() {
  [ -n "$1" ] || return 1  # xwininfo without a window waits for a click on one
  xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
    /^ *Width/{w=$NF} /^ *Height/{h=$NF} END{print x, y, w, h}'
}

xp_geometry() {
  local id; id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1); [ -n "$id" ] && xp_box "$id"
}

xp_under() {
  local x y w h; read -r x y w h < <(xp_geometry "$1") || return 1
  [ "$2" -ge "$x" ] && [ "$2" -lt $((x + w)) ] && [ "$3" -ge "$y" ] && [ "$3" -lt $((y + h)) ]
}

xp_drag() {
  local name=$1 dock=0 p open; shift
  [ "$1" = --dock ] && { dock=1; shift; }
  p=$1; shift
  xdotool mousemove ${p%,*} ${p#*,} mousedown 1
  for p in "$@"; do
    open=0
    [ "${p%+}" != "$p" ] && open=1 p=${p%+}
    xdotool mousemove ${p%,*} ${p#*,}
    if [ $open = 1 ]; then
      XS_SEEN="xp_geometry '$name'" xs_wait "/$name/ under $p" xp_under "$name" ${p%,*} ${p#*,} || break
    fi
  done
  [ $dock = 1 ] && XS_SEEN=xs_names xs_count "$name" 0
  xdotool mouseup 1
}

xp_work() {
  rm -rf "$WORK"; mkdir -p "$WORK/run" && chmod 700 "$WORK/run" && cd "$WORK" || exit 1
  [ $# -gt 0 ] && mkdir -p "$@"
  unset QT_QPA_PLATFORM
  export XDG_RUNTIME_DIR="$WORK/run" GLYPHSCOPE_REGISTRY="$WORK/registry.sqlite3"
  failures=0
  fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
}

xp_home() {
  mkdir -p "$WORK/home"
  export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config"
}

xp_four_icons() {
  local colours=(red green blue yellow) names=(alpha beta gamma delta) i
  for i in "${!names[@]}"; do
    /usr/bin/convert -size 32x32 "xc:${colours[$i]}" "icons/${names[$i]}.ico" ||
      { echo "FAIL: could not make icons/${names[$i]}.ico"; exit 1; }
  done
}

xp_four_listed() {
  _xp_four() {
    /usr/bin/import -window root "$WORK/listing.png" || return 1
    [ "$(/usr/bin/convert "$WORK/listing.png" -unique-colors txt:- | grep -ciE '#(FF0000|008000|0000FF|FFFF00)(FF)? ')" = 4 ]
  }
  xs_wait "the four icons listed" _xp_four
}
