#!/bin/sh
# End-to-end consent checks of quorvel-game, run by CTest:
#   consent_checks.sh GAME GEO_SERVER CHECK
# Each check runs the game headless on a copy of the assets whose SDK
# settings point the geolocation request at a local endpoint (geo_server on
# 127.0.0.1, stopped when the check ends) and write the placeholder
# analytics file into the data directory.
set -eu
game=$1
geo=$2
check=$3
work=$(mktemp -d)
server=
cleanup() {
  if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
here=$(dirname "$0")
cp -r "$here/../../assets" "$work/assets"

# settings URL: the copied settings asset asks that address, logs at Info level
# and writes analytics.jsonl.
settings() {
  sed -i -e "s|\"GeolocationURL\": \"[^\"]*\"|\"GeolocationURL\": \"$1\"|" \
    -e 's|"DummyAnalyticsFileName": "[^"]*"|"DummyAnalyticsFileName": "analytics.jsonl"|' \
    -e 's|"LogLevel": "[^"]*"|"LogLevel": "Info"|' "$work/assets/MarketingSettings.json"
  grep -q "\"GeolocationURL\": \"$1\"" "$work/assets/MarketingSettings.json"
}
# serve BODY: starts the endpoint and waits (at most 5 s) for its port.
serve() {
  "$geo" "$work/port" "$1" 60 2> "$work/server.txt" &
  server=$!
  i=0
  while [ ! -s "$work/port" ] && [ $i -lt 100 ]; do sleep 0.05; i=$((i + 1)); done
  test -s "$work/port"
  settings "http://127.0.0.1:$(cat "$work/port")/geo"
}
run() {
  QUORVEL_ASSETS="$work/assets" timeout 120 "$game" --headless --data-dir "$work/data" --log-file "$work/log.txt" "$@" \
    > /dev/null 2> "$work/err.txt"
}

case "$check" in
  panel-accept)
    serve '{"status":"success","countryCode":"DE","query":"203.0.113.9"}'
    # The panel is drawn over the menu.
    run --frames 120 --screenshot "$work/panel.png"
    grep -q "GDPR panel created by request to ask user for consent." "$work/log.txt"
    test "$(head -c 8 "$work/panel.png" | od -An -c | tr -d ' \n')" = '211PNG\r\n032\n'
    # Nothing was stored without an answer: the next launch asks again. A
    # player switches a toggle off, finds accept refused, switches it back
    # and accepts.
    run --frames 2200 --input-script "$here/scripts/consent_accept.txt"
    grep -q "GDPR Controller created with saved GDPR consent status None." "$work/log.txt"
    shown=$(sed -n 's/.*\[Fr:\([0-9]*\)\] GDPR panel created.*/\1/p' "$work/log.txt")
    test "$shown" -lt 2060  # before the first tap: the answer arrives on a worker thread, so its frame
    # depends on the machine's load; the taps leave it 30 s of game time
    grep -q "\[Fr:2152\] GDPR panel closed with result True" "$work/log.txt"
    test "$(grep -c 'GDPR panel closed' "$work/log.txt")" -eq 1
    grep -q "completed with result Accepted." "$work/log.txt"
    grep -q '"name":"ConsentPanelShown","params":{"ConsentRequirmentReason":"UserCountryObligation"}' "$work/data/analytics.jsonl"
    grep -q '"name":"UserAcceptedConsent"' "$work/data/analytics.jsonl"
    # Ads and analytics start only now, sharing data.
    grep -q "\[Fr:2153\] Initializing Ad Manager." "$work/log.txt"
    # The next launch reads the stored decision and reuses it: no panel, no request.
    run --frames 10
    grep -q "GDPR Controller created with saved GDPR consent status Accepted." "$work/log.txt"
    grep -q "\[Fr:1\] GDPR consent check procedure completed with result Accepted." "$work/log.txt"
    ! grep -q "GDPR panel created" "$work/log.txt"
    kill "$server"; wait "$server" || true; server=
    grep -q "geo_server: 2 request(s)" "$work/server.txt"
    ;;
  unreachable)
    # Nothing listens at the address: one error line, the panel asks with
    # NetworkError and the game starts as usual.
    settings "http://127.0.0.1:$("$geo" --unused-port)/geo"
    run --frames 420 --trace
    grep -q "trace: GameState Loading -> Menu" "$work/log.txt"
    test "$(grep -c 'Quorvel-ERROR' "$work/log.txt")" -eq 1
    grep 'Quorvel-ERROR' "$work/log.txt" | grep -q "ConsentCheckRoutine"
    grep -q "GDPR panel created by request to ask user for consent." "$work/log.txt"
    ;;
  *)
    echo "unknown check $check" >&2
    exit 2
    ;;
esac
