#!/usr/bin/env bash
# Screenshots of the program's windows, at 96 and 144 dpi, into build/screens/.
set -uo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
OUT="$ROOT/build/screens"
mkdir -p "$OUT"
source "$ROOT/scripts/wine-env.sh" || exit 1
BIN="$TV_WIN_BUILD/bin"
wine_session_start || exit 1

# [SHOT_LOCALE=ll_CC.UTF-8] [SHOT_MENU=KEY] [SHOT_CLASS=C [SHOT_TITLE=T]] [SHOT_STEPS="..."]
#   [SHOT_HIDDEN=1] [SHOT_AROUND=PX] [SHOT_SETTLE=MS] shot NAME DPI [args...]
# SHOT_CLASS captures another window of the program (a message box: "#32770"); SHOT_STEPS are
# tvcommand.exe steps run once the main window is up (keys in the tree, commands by name), or
# once it exists while it lives in the tray with SHOT_HIDDEN; SHOT_AROUND takes that much of the
# screen around the window into the picture; SHOT_SETTLE waits that long before the picture
# (steps that take their time).
shot() {
  local name=$1 dpi=$2
  shift 2
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  # The program speaks the language of the user's locale, which Wine takes from LC_ALL.
  env ${SHOT_LOCALE:+LC_ALL=$SHOT_LOCALE} wine "$BIN/tavolix.exe" "$@" </dev/null >/dev/null 2>&1 &
  local app=$!
  if [ -n "${SHOT_STEPS:-}" ]; then
    # shellcheck disable=SC2086
    env ${SHOT_LOCALE:+LC_ALL=$SHOT_LOCALE} wine "$BIN/tvcommand.exe" ${SHOT_HIDDEN:+--hidden} \
      $SHOT_STEPS >/dev/null 2>&1 &
  fi
  if wine "$BIN/tvshot.exe" "$(winepath -w "$OUT/$name.png")" "${SHOT_CLASS:-TtvMain}" ${SHOT_TITLE:+"$SHOT_TITLE"} --wait 30 \
      ${SHOT_MENU:+--menu "$SHOT_MENU"} ${SHOT_AROUND:+--around "$SHOT_AROUND"} \
      ${SHOT_SETTLE:+--settle "$SHOT_SETTLE"} --close; then
    echo "saved build/screens/$name.png"
  else
    echo "screens: $name failed" >&2
  fi
  for i in $(seq 1 100); do kill -0 $app 2>/dev/null || break; sleep 0.1; done
  kill $app 2>/dev/null
  wait $app 2>/dev/null
}

# The main window with each tab of the command bar, in English and German, at both resolutions.
for dpi in 96 144; do
  shot "main-$dpi" "$dpi"
  SHOT_STEPS="tab:1" shot "main-edit-$dpi" "$dpi"
  SHOT_STEPS="tab:2" shot "main-help-$dpi" "$dpi"
  SHOT_LOCALE=de_DE.UTF-8 shot "main-de-$dpi" "$dpi"
  SHOT_LOCALE=de_DE.UTF-8 SHOT_STEPS="tab:1" shot "main-edit-de-$dpi" "$dpi"
  SHOT_LOCALE=de_DE.UTF-8 SHOT_STEPS="tab:2" shot "main-help-de-$dpi" "$dpi"
done
# A command's tooltip (its title in bold, its description below), and a narrow window, where the
# command bar's groups fold and a chevron takes the groups left over.
for dpi in 96 144; do
  SHOT_STEPS="tab:2 sleep:1000 hover:41" SHOT_SETTLE=3000 shot "main-tooltip-$dpi" "$dpi"
  SHOT_STEPS="width:$((380 * dpi / 96))" SHOT_SETTLE=4000 shot "main-narrow-$dpi" "$dpi"
done
# -hidden leaves out the promotional groups of the help tab.
SHOT_STEPS="tab:2" shot main-help-hidden-96 96 -hidden
# Macro files: a loaded document with the application menu open, and the question for a file that needs a
# newer program.
FIX="$OUT/fixtures"
mkdir -p "$FIX"
wine "$BIN/tvx.exe" build "$(winepath -w "$ROOT/tests/tools/fixtures/sample.json")" \
  "$(winepath -w "$FIX/Quarterly Report.tvx")" >/dev/null 2>&1
cp "$FIX/Quarterly Report.tvx" "$FIX/newer.tvx"
printf '\x80\x84\x1e\x00' | dd of="$FIX/newer.tvx" bs=1 seek=4 conv=notrunc status=none  # needs 2.0.0
SHOT_STEPS="appmenu" shot document-file-menu-96 96 -load="$(winepath -w "$FIX/Quarterly Report.tvx")"
SHOT_STEPS="appmenu" shot document-file-menu-144 144 -load="$(winepath -w "$FIX/Quarterly Report.tvx")"
SHOT_LOCALE=de_DE.UTF-8 SHOT_STEPS="appmenu" \
  shot document-file-menu-de-96 96 -load="$(winepath -w "$FIX/Quarterly Report.tvx")"
# The tray menu (a right click on the icon); with a document it offers Append recording.
SHOT_CLASS='#32768' SHOT_STEPS="tray:0x205" \
  shot tray-menu-96 96 -load="$(winepath -w "$FIX/Quarterly Report.tvx")"
SHOT_CLASS='#32768' SHOT_STEPS="tray:0x205" \
  shot tray-menu-144 144 -load="$(winepath -w "$FIX/Quarterly Report.tvx")"
SHOT_CLASS='#32770' shot document-newer-96 96 -load="$(winepath -w "$FIX/newer.tvx")"
SHOT_CLASS='#32770' shot document-newer-144 144 -load="$(winepath -w "$FIX/newer.tvx")"
# The macro tree with a mixed macro (every kind of row, paths, window colours, comments).
DEMO="$OUT/demo.tvx"
python3 "$ROOT/scripts/make_demo_macro.py" "$DEMO"
shot tree-96 96 -hidden "-load=$(winepath -w "$DEMO")"
shot tree-144 144 -hidden "-load=$(winepath -w "$DEMO")"
# Editing: the delete confirmation and the find-and-replace dialog, in English and German.
SAMPLE="$(winepath -w "$FIX/Quarterly Report.tvx")"
SHOT_CLASS='#32770' SHOT_TITLE=Question SHOT_STEPS="key:0x24 DelAct" \
  shot edit-delete-96 96 -load="$SAMPLE"
SHOT_CLASS='#32770' SHOT_TITLE=Question SHOT_STEPS="key:0x24 DelAct" \
  shot edit-delete-144 144 -load="$SAMPLE"
SHOT_LOCALE=de_DE.UTF-8 SHOT_CLASS='#32770' SHOT_TITLE=Frage SHOT_STEPS="key:0x24 DelAct" \
  shot edit-delete-de-96 96 -load="$SAMPLE"
SHOT_CLASS='#32770' SHOT_TITLE=Find SHOT_STEPS="FindRepAct" shot edit-findrep-96 96 -load="$SAMPLE"
SHOT_CLASS='#32770' SHOT_TITLE=Find SHOT_STEPS="FindRepAct" shot edit-findrep-144 144 -load="$SAMPLE"
SHOT_LOCALE=de_DE.UTF-8 SHOT_CLASS='#32770' SHOT_TITLE=Suchen SHOT_STEPS="FindRepAct" \
  shot edit-findrep-de-96 96 -load="$SAMPLE"
# Transfer: the name dialog for an unnamed macro (a recording into the new document, stopped
# from the tray), with a stand-in companion running.
printf 'move 20 20  sleep 100  move 200 150  sleep 100  click left\n' >"$OUT/name-drive.txt"
name_shot() {
  local name=$1 dpi=$2 title=$3 locale=${4:-}
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  env ${locale:+LC_ALL=$locale} wine "$BIN/tavolix.exe" -record -minimized \
    "-exportpath=$(winepath -w "$OUT")\\" </dev/null >/dev/null 2>&1 &
  local app=$!
  sleep 3  # the recording starts half a second after the window
  timeout 60 wine "$BIN/tvdriver.exe" --script "$(winepath -w "$OUT/name-drive.txt")" >/dev/null 2>&1
  timeout 60 wine "$BIN/tvcommand.exe" --wait 20 --hidden StopAct ExportAct >/dev/null 2>&1
  if timeout 60 wine "$BIN/tvshot.exe" "$(winepath -w "$OUT/$name.png")" '#32770' "$title" \
      --wait 30 --close; then
    echo "saved build/screens/$name.png"
  else
    echo "screens: $name failed" >&2
  fi
  kill $app 2>/dev/null
  wait $app 2>/dev/null
}
wine "$BIN/tvcompanion.exe" "$(winepath -w "$OUT/companion.log")" </dev/null >/dev/null 2>&1 &
COMPANION=$!
name_shot transfer-name-96 96 'Macro name'
name_shot transfer-name-144 144 'Macro name'
name_shot transfer-name-de-96 96 'Makroname' de_DE.UTF-8
kill $COMPANION 2>/dev/null
wait $COMPANION 2>/dev/null
# No companion running: the offer to download it.
SHOT_CLASS='#32770' SHOT_TITLE=Information SHOT_STEPS="ExportAct" shot transfer-none-96 96 -load="$SAMPLE"
# The action dialogs, opened by their Insert commands (the window dialog by editing the demo's
# first row), at both resolutions, and in German.
DEMO_W="$(winepath -w "$DEMO")"
DIALOG_SHOTS=("click|InsertClickAct|Insert mouse button action|Maustastenaktion einfügen"
  "move|InsertMoveAct|Insert mouse move action|Mausbewegung einfügen"
  "wheel|InsertWheelAct|Insert mouse wheel action|Mausradaktion einfügen"
  "key|InsertKeyAct|Insert key action|Tastenaktion einfügen"
  "sleep|InsertSleepAct|Insert sleep action|Wartezeit einfügen"
  "chars|InsertCharsAct|Insert characters|Zeichen einfügen"
  "pixel|InsertPixelAct|Insert pixel action|Pixelaktion einfügen"
  "window|key:0x24 EditDlgAct|Edit action|Aktion bearbeiten")
for spec in "${DIALOG_SHOTS[@]}"; do
  IFS='|' read -r name steps title titleDe <<<"$spec"
  for dpi in 96 144; do
    SHOT_CLASS='#32770' SHOT_TITLE="$title" SHOT_STEPS="$steps" shot "dialog-$name-$dpi" "$dpi" \
      -hidden "-load=$DEMO_W"
  done
  SHOT_LOCALE=de_DE.UTF-8 SHOT_CLASS='#32770' SHOT_TITLE="$titleDe" SHOT_STEPS="$steps" \
    shot "dialog-$name-de-96" 96 -hidden "-load=$DEMO_W"
done
# The settings dialog: its first page at both resolutions and in German, and the hotkey page
# (the tree's arrow keys pick the page).
for dpi in 96 144; do
  SHOT_CLASS='#32770' SHOT_TITLE=Settings SHOT_STEPS="SettingsAct" shot "settings-$dpi" "$dpi"
  SHOT_CLASS='#32770' SHOT_TITLE=Settings SHOT_STEPS="SettingsAct dlgkey:0x28 dlgkey:0x28" \
    shot "settings-hotkeys-$dpi" "$dpi"
done
SHOT_CLASS='#32770' SHOT_TITLE=Settings SHOT_STEPS="SettingsAct dlgkey:0x23" shot settings-ui-96 96
SHOT_LOCALE=de_DE.UTF-8 SHOT_CLASS='#32770' SHOT_TITLE=Einstellungen SHOT_STEPS="SettingsAct" \
  shot settings-de-96 96
# With Ctrl+Alt+R for both recording hotkeys: the hotkey page warns on both boxes, and the pixel
# dialog names the recording hotkey in bold.
CONFIG="$(winepath -u "$(wine cmd /c echo %APPDATA% 2>/dev/null | tr -d '\r')")/Tavolix/config.xml"
write_twice_config() {
  mkdir -p "$(dirname "$CONFIG")"
  printf '<?xml version="1.0" encoding="utf-8"?>\r\n<xml>\r\n<tvconfig><Hotkeys>%s%s</Hotkeys></tvconfig>\r\n</xml>' \
    '<RecordStartStop>3154</RecordStartStop>' '<NewRecord>3154</NewRecord>' >"$CONFIG"
}
for dpi in 96 144; do
  write_twice_config
  SHOT_CLASS='#32770' SHOT_TITLE=Settings SHOT_STEPS="SettingsAct dlgkey:0x28 dlgkey:0x28" \
    shot "settings-hotkeys-twice-$dpi" "$dpi"
  SHOT_CLASS='#32770' SHOT_TITLE="Insert pixel action" SHOT_STEPS="InsertPixelAct" \
    shot "dialog-pixel-hotkey-$dpi" "$dpi" -hidden "-load=$DEMO_W"
done
write_twice_config
SHOT_LOCALE=de_DE.UTF-8 SHOT_CLASS='#32770' SHOT_TITLE=Einstellungen \
  SHOT_STEPS="SettingsAct dlgkey:0x28 dlgkey:0x28" shot settings-hotkeys-twice-de-96 96
rm -f "$CONFIG"
# A macro of the JSON actions on standard input (one per line), with the header every fixture
# here shares, built into FIX/NAME.tvx.
build_fixture() {  # NAME
  { echo '{"format": "tavolix-macro", "writerVersion": 1000055, "neededVersion": 1000031, "monitors": 1,
 "desktop": {"left": 0, "top": 0, "right": 1600, "bottom": 1000},
 "speed": 100, "showMouseMoves": true, "showMouseClicks": true, "showKeys": false,
 "showSleeps": true, "showFocus": true, "saveMousePath": false, "pathMode": 0,
 "repeatCount": 1, "relativeMouseMove": false,
 "actions": ['; cat; echo ']}'; } >"$FIX/$1.json"
  wine "$BIN/tvx.exe" build "$(winepath -w "$FIX/$1.json")" "$(winepath -w "$FIX/$1.tvx")" \
    >/dev/null 2>&1
}
# Balloon help: at the start/stop recording hotkey box (the pixel dialog's settings link opens
# the settings there), and at the row of a window action whose wait failed (the tray balloon
# about it clicked), with the screen around each.
build_fixture wait <<JSON
  {"kind": "sleep", "delay": 10, "param1": 10},
  {"kind": "sleep", "delay": 10, "param1": 10},
  {"kind": "focusWindow", "delay": 196609, "param3": 300, "param4": 200,
   "text": "nowhere.exe|No such window|TvNoSuchClass"},
  {"kind": "sleep", "delay": 10, "param1": 10}
JSON
for dpi in 96 144; do
  SHOT_CLASS=TBubbleHelpDlg SHOT_AROUND=$((dpi * 2)) SHOT_STEPS="msg:0x45A:2" \
    shot "balloon-settings-$dpi" "$dpi"
  SHOT_CLASS=TBubbleHelpDlg SHOT_AROUND=$((dpi * 2)) SHOT_HIDDEN=1 SHOT_STEPS="sleep:6000 tray:0x405" \
    shot "balloon-row-$dpi" "$dpi" -minimized "-run=$(winepath -w "$FIX/wait.tvx")"
done
# The command bar idle, recording, playing and paused, at both resolutions: every button stays
# where it is, only captions and states change (bar-states-DPI.png puts the four bars one
# below the other). A minute of sleep plays long enough for the picture.
build_fixture bar <<JSON
  {"kind": "sleep", "delay": 60000, "param1": 60000},
  {"kind": "sleep", "delay": 60000, "param1": 60000},
  {"kind": "focusWindow", "delay": 60, "param3": 300, "param4": 200,
   "text": "nowhere.exe|Report|TvNoSuchClass"}
JSON
BAR="$(winepath -w "$FIX/bar.tvx")"
for dpi in 96 144; do
  shot "bar-idle-$dpi" "$dpi" -load="$BAR"
  SHOT_STEPS="RecAppendAct" SHOT_SETTLE=2000 shot "bar-recording-$dpi" "$dpi" -load="$BAR"
  SHOT_STEPS="PlayAct" SHOT_SETTLE=2000 shot "bar-playing-$dpi" "$dpi" -load="$BAR"
  SHOT_STEPS="PlayAct sleep:800 PauseAct" SHOT_SETTLE=2500 shot "bar-paused-$dpi" "$dpi" \
    -load="$BAR"
  if command -v convert >/dev/null; then
    bar=$((dpi * 190 / 96))  # the title, the bar and a little of the macro below it
    convert "$OUT/bar-idle-$dpi.png" "$OUT/bar-recording-$dpi.png" "$OUT/bar-playing-$dpi.png" \
      "$OUT/bar-paused-$dpi.png" -crop "x$bar+0+0" +repage -append "$OUT/bar-states-$dpi.png" &&
      echo "saved build/screens/bar-states-$dpi.png"
  fi
  # A run that waits for a window says so in the status bar.
  SHOT_STEPS="key:0x23 PlayPosAct" SHOT_SETTLE=4000 shot "status-waiting-$dpi" "$dpi" -load="$BAR"
done
# The welcome box over the empty document: for a new user (with the hotkey tip), and with a
# recent file (a loaded file, then New); the About box. English and German, both resolutions.
# A new user has no settings file yet (the shots above left recent files in it).
new_user() { rm -f "$(winepath -u "$(wine cmd /c echo %APPDATA% 2>/dev/null | tr -d '\r')")/Tavolix/config.xml"; }
for dpi in 96 144; do
  new_user
  shot "welcome-$dpi" "$dpi"
  new_user
  SHOT_LOCALE=de_DE.UTF-8 shot "welcome-de-$dpi" "$dpi"
  SHOT_STEPS="NewAct" shot "welcome-recent-$dpi" "$dpi" -load="$SAMPLE"
  SHOT_CLASS='#32770' SHOT_TITLE="About Tavolix" SHOT_STEPS="AboutAct" shot "about-$dpi" "$dpi"
  SHOT_LOCALE=de_DE.UTF-8 SHOT_CLASS='#32770' SHOT_TITLE="Über Tavolix" SHOT_STEPS="AboutAct" \
    shot "about-de-$dpi" "$dpi"
done
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1
