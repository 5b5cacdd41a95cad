#!/usr/bin/env bash
# The README's menu screenshots: the home page, the matchmaking overlay, the leagues page and the
# cheats menu's panel, on a 540 x 1169 window from a save of 135 trophies. Writes the PNGs into docs/.
#   docs/menu_screenshots.sh [path/to/dicebattle]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
exe="${1:-$here/../build/debug/app/dicebattle}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/data/SaveFiles"
cat > "$work/data/SaveFiles/playerSave.savefile" <<'SAVE'
{"Progression": {"currentLevelGlobal": 1, "gameLoop": 0, "maxLevelGlobal": 1, "levelAttempts": null,
  "tutorialsSeen": ["FirstGameplayTuto"], "winsInARow": 0},
 "Currencies": {"values": {"Soft": 420, "SoldierShard": 7}},
 "Version": {"transitionToSaveNotDone": false, "hasInit": false, "versionID": null},
 "Meta": {"trophiesCount": 135, "trophiesRedeemed": 0, "minionsInUse": [1, 2, 3, 4],
  "diceInUseForEachMinion": {}, "minionsProgression": {"Soldier": 2, "Archer": 1, "Tank": 1, "Mage": 3},
  "highestLeaguePopupShown": 1},
 "hasInit": true, "versionID": "0.1.0"}
SAVE
cat > "$work/menu.script" <<'SCRIPT'
wait @playButton
at 0.3 tap @tabBar/Leagues
at 1.5 screenshot menu_leagues.png
at 1.6 tap @tabBar/Main
at 2.6 screenshot menu_home.png
# The cheats button: revealed by the corner taps (top-left, top-right, ...), then hidden again.
at 2.8 tap 27 175
at 3.0 tap 513 175
at 3.2 tap 27 175
at 3.4 tap 513 175
at 3.6 tap 27 175
at 3.9 tap @showButton
at 4.5 screenshot menu_cheats.png
at 4.6 tap @HideButton
at 4.8 tap @HideMenu
at 5.2 tap @playButton
at 8.3 screenshot menu_matchmaking.png
at 8.5 quit
SCRIPT
(cd "$here" && "$exe" --offscreen --window 540x1169 --seed 4 --data-dir "$work/data" --script "$work/menu.script")
