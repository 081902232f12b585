#!/bin/sh
# The game's menu with one post-processing effect at a time, run by CTest:
#   game_screenshots.sh GAME OUT_DIR [WxH [EFFECT...]]
# (default 270x480, a quarter of the game's pixels, and every effect:
# color_grading grey ambient_occlusion depth_of_field motion_blur vignette
# sobel_outline)
# A copy of the assets gets a post-processing layer on the game scene's
# camera and a global volume on layer 8 whose profile turns on one effect;
# each run must log no error and give a picture other than the same menu
# with a volume that turns nothing on.
# The pictures stay in OUT_DIR (menu_<effect>.png).
set -eu
game=$1
out=$2
size=${3:-270x480}
shift 2
[ $# -gt 0 ] && shift
effects=${*:-color_grading grey ambient_occlusion depth_of_field motion_blur vignette sobel_outline}
here=$(dirname "$0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
cp -r "$here/../../../assets" "$work/assets"
mkdir -p "$work/assets/postprocess"
scene="$work/assets/scenes/game.json"

on='{"value": true, "overrideState": true}'
v() { printf '{"value": %s, "overrideState": true}' "$1"; }
profile() {
  printf '{"kind": "asset", "type": "PostProcessProfile", "fields": {%s}}\n' "$2" > "$work/assets/postprocess/$1.json"
}
profile color_grading "\"colorGrading\": {\"enabled\": $on, \"hueShift\": $(v 30), \"saturation\": $(v 40), \"contrast\": $(v 20)}"
profile grey "\"colorGrading\": {\"enabled\": $on, \"saturation\": $(v -100)}"
profile ambient_occlusion "\"ambientOcclusion\": {\"enabled\": $on, \"intensity\": $(v 1.5), \"radius\": $(v 0.4), \"color\": $(v '"#000000"')}"
profile depth_of_field "\"depthOfField\": {\"enabled\": $on, \"focusDistance\": $(v 10), \"aperture\": $(v 2), \"focalLength\": $(v 100)}"
profile motion_blur "\"motionBlur\": {\"enabled\": $on, \"shutterAngle\": $(v 270)}"
profile vignette "\"vignette\": {\"enabled\": $on, \"color\": $(v '"#000000"'), \"intensity\": $(v 0.4), \"smoothness\": $(v 0.6)}"
outline='{"effect": "Quorvel/SobelOutline", "parameter"'
profile sobel_outline "\"customEffects\": [\"Quorvel/SobelOutline\"], \"customParameters\": [$outline: \"enabled\", \"value\": [1]}, $outline: \"sobelResolution\", \"value\": [1.5]}, $outline: \"outlineColor\", \"value\": [0, 0, 0, 1]}]"
printf '{"kind": "asset", "type": "PostProcessResources", "fields": {}}\n' > "$work/assets/postprocess/resources.json"

# The menu shows the first level's camera (drawn over the scene's): it gets
# the layer, after its Camera component (when the level is an instance of a
# template, through an override of the instance that adds the component;
# "Camera[0]" names the same object as "Camera" without clashing with a key
# the level may already have); the scene gets the volume as its first root
# object.
first=$(sed -n 's|.*"prefab:\(levels/[a-z_0-9]*\)".*|\1|p' "$work/assets/levels/level_01.json")
level="$work/assets/$first.json"
layer='{"type": "PostProcessLayer", "fields": {"volumeTrigger": "Level/Camera", "volumeLayer": 256, "resources": "asset:postprocess/resources"}}'
if grep -q '"type": "Camera",' "$level"; then
  sed -i '/"type": "Camera",/{n;n;s|^\( *\)}$|\1}, '"$layer"'|}' "$level"
else
  sed -i '0,/"overrides": {/s||"overrides": {"Camera[0]": {"components": ['"$layer"']},|' "$level"
fi
sed '0,/"objects": \[/s|"objects": \[|"objects": [{"name": "Post Volume", "layer": 8, "components": [{"type": "PostProcessVolume", "fields": {"sharedProfile": "asset:postprocess/PROFILE"}}]},|' \
    "$scene" > "$work/game.json"
grep -q PostProcessLayer "$level"
grep -q PostProcessVolume "$work/game.json"

shot() {
  sed "s|asset:postprocess/PROFILE|asset:postprocess/$1|" "$work/game.json" > "$scene"
  rm -rf "$work/data"
  QUORVEL_ASSETS="$work/assets" "$game" --headless --frames 220 --seed 1 --window "$size" --data-dir "$work/data" \
    --log-file "$work/log_$1.txt" --screenshot "$out/menu_$1.png" >/dev/null
  if grep -q '^error' "$work/log_$1.txt"; then
    cat "$work/log_$1.txt" >&2
    exit 1
  fi
}

# The baseline: the same objects and components, a volume that turns
# nothing on (any other change to the objects moves the animation's random
# draws, so pictures are compared only with this one).
profile plain_volume ""
shot plain_volume
for effect in $effects; do
  shot "$effect"
  if cmp -s "$out/menu_plain_volume.png" "$out/menu_$effect.png"; then
    echo "menu_$effect.png is the menu without effects" >&2
    exit 1
  fi
done
echo "game_screenshots: $(ls "$out" | wc -l) pictures in $out"
