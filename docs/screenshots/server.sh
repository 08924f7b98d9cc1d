# Shared by the screenshot scripts that play online: start_server runs a vexilon-server of the
# build ($build) on a free loopback port with a SQLite file of its own in $work, stopped when the
# script ends, and writes the game's settings for it to $work/settings.json; $address is its
# host and port. Options given to start_server go to the server.
work=$(mktemp -d)
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$work"' EXIT

start_server() {
  "$build/bin/vexilon-server" --listen 127.0.0.1:0 --db "sqlite:$work/server.db" \
    --access-log off "$@" > "$work/server.out" 2>&1 &
  server=$!
  for _ in $(seq 1 100); do grep -q '^listening on' "$work/server.out" && break; sleep 0.1; done
  address=$(sed -n 's/^listening on //p' "$work/server.out")
  [ -n "$address" ] || { echo "the server did not start" >&2; exit 1; }
  printf '{"serverBaseAddress": "http://%s"}' "$address" > "$work/settings.json"
}
