#!/bin/sh
# End-to-end checks of quorvel-game, run by CTest: game_checks.sh GAME CHECK
set -eu
game=$1
check=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
here=$(dirname "$0")

case "$check" in
  start-button)
    # Tapping the menu's start button reaches the gameplay state.
    "$game" --headless --frames 330 --data-dir "$work/data" --input-script "$here/scripts/tap_start.txt" \
      --trace --log-file "$work/log.txt" >/dev/null
    grep -q "trace: GameState Menu -> Gameplay" "$work/log.txt"
    grep -q "^trace: tap down 270 150$" "$work/log.txt"
    grep -q "^trace: tap up 270 150$" "$work/log.txt"
    ;;
  damaged-store)
    # A garbage store is moved aside with one error; the game starts fresh.
    mkdir -p "$work/data"
    printf 'this is not a database, just garbage bytes\n%.0s' 1 2 3 4 5 6 7 8 > "$work/data/prefs.sqlite"
    "$game" --headless --frames 30 --data-dir "$work/data" --log-file "$work/log.txt" >/dev/null 2>&1
    test "$(grep -c '^error' "$work/log.txt")" -eq 1
    ls "$work/data" | grep -q 'prefs.sqlite.damaged'
    test -f "$work/data/prefs.sqlite"
    ;;
  autoplay)
    # The bot plays six levels and says so in its summary.
    # Headless runs are silent: no haptic or sound notices on the console.
    "$game" --headless --autoplay 6 --seed 1 --data-dir "$work/data" > "$work/out.txt" 2>&1
    grep -q "^autoplay: 6 levels, " "$work/out.txt"
    if grep -i "haptic\|audio\|sound" "$work/out.txt"; then exit 1; fi
    test "$(grep -c '^level ' "$work/out.txt")" -eq 6
    ;;
  autoplay-auditions)
    # Over three seeds in a row the bot plays every audition of the list to
    # win and to lose, and its play matches: each audition id is seen won
    # and lost, and after a loss the bot goes on to the next level.
    entries=$(sed -n '/"levels": \[/,/\]/p' "$here/../../assets/scenes/game.json" | grep -c '"asset:levels/')
    for seed in 1 2 3; do
      "$game" --headless --autoplay "$entries" --seed $seed --data-dir "$work/data$seed" >> "$work/out.txt" 2>&1
    done
    ids=$(sed -n 's/^level [0-9]* id \([0-9]*\) Audience .*/\1/p' "$work/out.txt" | sort -u)
    test "$(echo "$ids" | wc -l)" -ge 5
    for id in $ids; do
      grep -q "^level [0-9]* id $id Audience won$" "$work/out.txt"
      grep -q "^level [0-9]* id $id Audience lost$" "$work/out.txt"
    done
    test "$(grep -c '^level ' "$work/out.txt")" -eq $((entries * 3))
    ;;
  input-script-device)
    # An endless input script is refused with one line naming it; the game exits 2.
    status=0
    "$game" --headless --frames 5 --data-dir "$work/data" --input-script /dev/zero 2> "$work/err.txt" || status=$?
    test "$status" -eq 2
    grep -q "input script '/dev/zero': larger than 16777216 bytes, the limit of an input script" "$work/err.txt"
    ;;
  broken-levels)
    # A copy of the assets whose level list holds an entry without a Level:
    # it is skipped with an error and the number moves past it; with only
    # broken entries, or none, autoplay ends at once with exit 1.
    cp -r "$here/../../assets" "$work/assets"
    printf '{"kind": "template", "root": {"name": "Bare"}}\n' > "$work/assets/levels/bare.json"
    printf '{"kind": "asset", "type": "LevelData", "fields": {"levelID": 99, "level": "prefab:levels/bare"}}\n' \
      > "$work/assets/levels/level_bare.json"
    scene="$work/assets/scenes/game.json"
    cp "$scene" "$work/game.json"
    levels() {
      sed "/\"levels\": \[/,/\]/c\\        \"levels\": [$1]" "$work/game.json" > "$scene"
      rm -rf "$work/data"
    }
    levels '"asset:levels/level_bare", "asset:levels/level_01"'
    QUORVEL_ASSETS="$work/assets" "$game" --headless --autoplay 2 --data-dir "$work/data" > "$work/out.txt" 2> "$work/err.txt"
    grep -q "^autoplay: 2 levels, .*level number 5" "$work/out.txt"
    test "$(grep -c 'level entry 0 (id 99) has no Level on its root; it is skipped' "$work/err.txt")" -eq 2
    for list in '"asset:levels/level_bare"' ''; do
      levels "$list"
      status=0
      QUORVEL_ASSETS="$work/assets" timeout 120 "$game" --headless --autoplay 2 --data-dir "$work/data" \
        > "$work/out.txt" 2> "$work/err.txt" || status=$?
      test "$status" -eq 1
      grep -q "^autoplay: 0 levels" "$work/out.txt"
      grep -q "autoplay: no level can be played" "$work/err.txt"
    done
    ;;
  broken-level-file)
    # A level file with a bad field (here an override of the can-roll base)
    # is left out of the list with one error line naming file, object and
    # field; the other levels play. A bad game scene still stops the start
    # with its own message.
    cp -r "$here/../../assets" "$work/assets"
    sed -i '0,/"overrides": {/s//"overrides": {"": {"Level.levelType": 7},/' "$work/assets/levels/can_02.json"
    QUORVEL_ASSETS="$work/assets" "$game" --headless --autoplay 7 --data-dir "$work/data" > "$work/out.txt" 2> "$work/err.txt"
    grep -q "^autoplay: 7 levels, " "$work/out.txt"
    test "$(grep -c '^error' "$work/err.txt")" -eq 1
    grep -q "^error: scenes/game.json: object 'Game/GameplayController', field 'GameplayController.levels\\[8\\]': cannot load 'asset:levels/level_31': .*levels/can_02.json: object 'Level', field 'Level.levelType': expected a name of enum Level.LevelType, got number 7 (left out)$" "$work/err.txt"
    if grep -q "id 31 " "$work/out.txt"; then exit 1; fi
    grep -q "id 30 CanRoll" "$work/out.txt"
    sed -i '0,/"testActive": false/s//"testActive": 3/' "$work/assets/scenes/game.json"
    status=0
    QUORVEL_ASSETS="$work/assets" "$game" --headless --frames 5 --data-dir "$work/data" > "$work/out.txt" 2> "$work/err.txt" || status=$?
    test "$status" -eq 1
    grep -q "scenes/game.json: object 'Game/GameplayController', field 'GameplayController.testActive': expected true or false, got number 3" "$work/err.txt"
    ;;
  watch-reload)
    # --watch on a copy of the assets: saving a level entry, then a
    # template that levels instance, restarts the level with the new copy;
    # a broken template is refused with the loader's message while the game
    # plays on, and the fixed file reloads.
    cp -r "$here/../../assets" "$work/assets"
    log="$work/log.txt"
    QUORVEL_ASSETS="$work/assets" "$game" --headless --watch --trace --log-file "$log" --data-dir "$work/data" \
      > /dev/null 2> "$work/err.txt" &
    pid=$!
    trap 'kill $pid 2>/dev/null || true; rm -rf "$work"' EXIT
    # wait_for COUNT PATTERN: until the log holds COUNT lines matching PATTERN (grep -F).
    wait_for() {
      for _ in $(seq 600); do
        n=$(grep -cF -- "$2" "$log" 2>/dev/null) || true
        test "${n:-0}" -ge "$1" && return 0
        kill -0 $pid 2>/dev/null || { echo "the game stopped" >&2; exit 1; }
        sleep 0.1
      done
      echo "no '$2' in the log" >&2
      exit 1
    }
    wait_for 1 "trace: level 1 id "
    printf '{"kind": "asset", "type": "LevelData", "fields": {"levelID": 77, "level": "prefab:levels/can_01"}}\n' \
      > "$work/assets/levels/level_01.json"
    wait_for 1 "watch: reloaded levels/level_01.json (levels/level_01); level entry 0 restarted"
    wait_for 1 "trace: level 1 id 77 CanRoll"
    base="$work/assets/levels/can_base.json"
    cp "$base" "$work/can_base.json"
    printf '\n' >> "$base"
    wait_for 1 "watch: reloaded levels/can_base.json (levels/can_01, levels/can_02, levels/can_03, levels/can_04, levels/level_01, levels/level_30, levels/level_31, levels/level_32, levels/level_33); level entry 0 restarted"
    wait_for 2 "trace: level 1 id 77 CanRoll"
    sed -i '0,/"levelType": "CanRoll"/s//"levelType": "Rolling"/' "$base"
    wait_for 1 "error: watch: levels/can_base.json was not reloaded; the last good level keeps playing"
    wait_for 1 "error: levels/can_01.json: object 'Level', field 'Level.levelType': unknown value \"Rolling\" of enum Level.LevelType"
    sleep 1
    kill -0 $pid
    test "$(grep -c "trace: level 1 id 77 CanRoll" "$log")" -eq 2
    cp "$work/can_base.json" "$base"
    wait_for 2 "watch: reloaded levels/can_base.json (levels/can_01, levels/can_02, levels/can_03, levels/can_04, levels/level_01, levels/level_30, levels/level_31, levels/level_32, levels/level_33); level entry 0 restarted"
    wait_for 3 "trace: level 1 id 77 CanRoll"
    kill -TERM $pid
    status=0
    wait $pid || status=$?
    test "$status" -eq 0
    # "not reloaded" and one line for each of the four can-roll levels on the base
    test "$(grep -c '^error' "$work/err.txt")" -eq 5
    ;;
  check-data)
    # The shipped assets all load; each broken fixture gives its own error
    # line, exactly as expected, and the exit code says so.
    "$game" --check-data > "$work/out.txt" 2> "$work/err.txt"
    grep -q "^check-data: [0-9]* files, 0 with errors$" "$work/out.txt"
    test ! -s "$work/err.txt"
    fixtures="$here/../data/broken"
    status=0
    "$game" --check-data "$fixtures" > "$work/out.txt" 2> "$work/err.txt" || status=$?
    test "$status" -eq 1
    diff "$fixtures/expected_errors.txt" "$work/err.txt"
    grep -q "^check-data: 8 files, 8 with errors$" "$work/out.txt"
    status=0
    "$game" --check-data "$work/nowhere" > /dev/null 2> "$work/err.txt" || status=$?
    test "$status" -eq 1
    grep -q "is not a folder" "$work/err.txt"
    ;;
  type-catalogue)
    # The catalogue in assets/README.md is the one --list-types prints.
    "$game" --list-types > "$work/types.md"
    sed -n '/^<!-- catalogue: quorvel-game --list-types -->$/,/^<!-- end of catalogue -->$/p' \
      "$here/../../assets/README.md" | sed '1d;$d' > "$work/readme.md"
    test -s "$work/types.md"
    diff "$work/types.md" "$work/readme.md"
    ;;
  missing-units)
    # Every numeric designer field registers its unit (assets/README.md
    # lists the vocabulary); the tool names the ones that do not.
    "$game" --list-types --missing-units
    ;;
  *)
    echo "unknown check $check" >&2
    exit 2
    ;;
esac
