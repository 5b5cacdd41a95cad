#!/bin/sh
# The README's menu screenshots: writes a save of a player past the first match (coins, shards, a
# few levels, a die won on the trophy road) into a fresh data folder, then plays
# docs/menu_demo.script offscreen. Run from the folder the screenshots should go to:
#   (cd docs && ./menu_demo.sh ../build/release/app/dicebattle)
set -eu
game=${1:-build/release/app/dicebattle}
here=$(cd "$(dirname "$0")" && pwd)
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
mkdir -p "$data/SaveFiles"
cat > "$data/SaveFiles/playerSave.savefile" <<'SAVE'
{
  "Progression": {"currentLevelGlobal": 4, "gameLoop": 0, "maxLevelGlobal": 4, "levelAttempts": null,
    "tutorialsSeen": ["FirstGameplayTuto"], "winsInARow": 1},
  "Currencies": {"values": {"Soft": 420, "Hard": 25, "SoldierShard": 7, "ArcherShard": 3, "TankShard": 9,
    "GobelinShard": 2}},
  "Version": {"transitionToSaveNotDone": false, "hasInit": false, "versionID": null},
  "Meta": {"trophiesCount": 160, "trophiesRedeemed": 150, "minionsInUse": [1, 2, 3, 4],
    "diceInUseForEachMinion": {}, "minionsProgression": {"Soldier": 3, "Archer": 2, "Tank": 2, "Mage": 1},
    "highestLeaguePopupShown": 9},
  "hasInit": true, "versionID": "0.1.0"
}
SAVE
"$game" --offscreen --window 540x1169 --seed 1 --data-dir "$data" --script "$here/menu_demo.script"
