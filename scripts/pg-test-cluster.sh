#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the game server's tests.
#
#   pg-test-cluster.sh start BUILD_DIR   initdb a fresh cluster and start it
#   pg-test-cluster.sh stop BUILD_DIR    stop it and remove it
#   pg-test-cluster.sh conninfo BUILD_DIR  print the libpq conninfo of the cluster
#
# The cluster lives in BUILD_DIR/pg-cluster and listens only on a Unix socket
# (no TCP) in a short folder under /tmp named after BUILD_DIR: a socket path
# must stay under about 100 bytes, which a deep build folder would pass. The
# tests connect as the superuser "zombiehunt" with trust authentication
# (the socket folder is the only way in, and it is the runner's alone).
#
# initdb and the server refuse to run as root, so as root they run as the
# "postgres" user the Debian package makes (or "nobody" without it). When that
# user cannot reach the build folder (a checkout under /root), the data folder
# moves next to the socket.
#
# Durability settings: the tests kill the game server, never the database
# server or the machine, so a commit acknowledged by PostgreSQL survives them
# without any flush to the disk. fsync and full-page writes are off, which
# makes creating a database per test cheap on a busy shared disk; commits stay
# synchronous (the client's acknowledgement still follows the server's
# commit).
set -euo pipefail

action="${1:-}"
build="${2:-}"
if [ -z "$action" ] || [ -z "$build" ]; then
  echo "usage: $0 start|stop|conninfo BUILD_DIR" >&2
  exit 2
fi
build="$(cd "$build" && pwd)"

PG_BIN="${PG_BIN:-}"
if [ -z "$PG_BIN" ]; then
  for candidate in /usr/lib/postgresql/*/bin; do
    [ -x "$candidate/initdb" ] && PG_BIN="$candidate"
  done
fi

key="$(printf '%s' "$build" | sha1sum | cut -c1-12)"
run_dir="/tmp/zombiehunt-pg-$key"
socket_dir="$run_dir/socket"
port=5432
superuser=zombiehunt

conninfo() {
  echo "host=$socket_dir port=$port user=$superuser dbname=postgres"
}

# The user the database server runs as, and how to run a command as it.
as_user=()
owner="$(id -un)"
if [ "$(id -u)" = 0 ]; then
  if id postgres > /dev/null 2>&1; then
    owner=postgres
  else
    owner=nobody
  fi
  as_user=(runuser -u "$owner" --)
fi

run_as() {
  (cd / && "${as_user[@]}" "$@")
}

# Where the data folder is: in the build folder when the owner can reach it.
data_dir_for() {
  local in_build="$build/pg-cluster"
  if [ -f "$run_dir/data-dir" ]; then
    cat "$run_dir/data-dir"
  else
    echo "$in_build"
  fi
}

stop_cluster() {
  local data
  data="$(data_dir_for)"
  if [ -f "$data/postmaster.pid" ] && [ -n "$PG_BIN" ]; then
    # Fast: open sessions are cut, the shutdown does not wait for them.
    run_as "$PG_BIN/pg_ctl" stop -D "$data" -m fast -w -t 30 > /dev/null 2>&1 ||
      run_as "$PG_BIN/pg_ctl" stop -D "$data" -m immediate -w -t 30 > /dev/null 2>&1 || true
  fi
  rm -rf "$build/pg-cluster" "$run_dir"
}

case "$action" in
conninfo)
  conninfo
  ;;
stop)
  stop_cluster
  ;;
start)
  if [ -z "$PG_BIN" ]; then
    echo "PostgreSQL's server programs are missing (Debian package postgresql): run scripts/setup.sh" >&2
    exit 1
  fi
  # A cluster left by an earlier run (a killed ctest) is stopped and thrown away.
  stop_cluster

  mkdir -p "$socket_dir"
  chmod 0700 "$run_dir"
  data="$build/pg-cluster"
  mkdir -p "$data"
  if [ "$owner" != "$(id -un)" ]; then
    chown -R "$owner" "$run_dir" "$data"
  fi
  chmod 0700 "$data"
  if ! run_as test -w "$data"; then
    # The owner cannot reach the build folder: keep the data beside the socket.
    rm -rf "$data"
    data="$run_dir/data"
    mkdir -p "$data"
    [ "$owner" = "$(id -un)" ] || chown "$owner" "$data"
    chmod 0700 "$data"
    echo "$data" > "$run_dir/data-dir"
  fi

  log="$run_dir/initdb.log"
  if ! run_as "$PG_BIN/initdb" -D "$data" -U "$superuser" --auth=trust --encoding=UTF8 --locale=C.UTF-8 \
    --no-sync > "$log" 2>&1; then
    cat "$log" >&2
    echo "initdb failed" >&2
    exit 1
  fi
  cat >> "$data/postgresql.conf" << EOF

# Settings of the test cluster (scripts/pg-test-cluster.sh).
listen_addresses = ''
port = $port
unix_socket_directories = '$socket_dir'
unix_socket_permissions = 0700
max_connections = 300
shared_buffers = 32MB
fsync = off
full_page_writes = off
synchronous_commit = on
logging_collector = off
log_min_messages = warning
EOF
  [ "$owner" = "$(id -un)" ] || chown "$owner" "$data/postgresql.conf"
  server_log="$run_dir/server.log"
  if ! run_as "$PG_BIN/pg_ctl" start -D "$data" -w -t 60 -l "$server_log" > /dev/null; then
    cat "$server_log" >&2 || true
    echo "the test cluster did not start" >&2
    exit 1
  fi
  # The runner (root) reaches the socket through its folder; the socket is
  # the owner's 0700, which root passes.
  echo "test cluster up: $(conninfo)"
  ;;
*)
  echo "unknown action: $action" >&2
  exit 2
  ;;
esac
