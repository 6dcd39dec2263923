# Sourced by the benchmark scripts: a PostgreSQL of the script's own,
# durable as production runs it (the test server of scripts/start-services
# has fsync=off, which measures no disk): fsync=on, synchronous_commit=on,
# in "$work/pg", on a free port.
#
#   on_pg=(taskset -c 7-10)      # optional: the cores it runs on
#   start_durable_pg CONNECTIONS  # sets PG_URL; returns 1 when it cannot
#   stop_durable_pg               # in the script's clean-up; safe to repeat
# Needs $work (the script's scratch folder).
pg_started=""
start_durable_pg() {
  local connections="$1" user pg_port
  pg_bin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)"
  [ -n "$pg_bin" ] && [ -x "$pg_bin/initdb" ] || { echo "    (no PostgreSQL installed)"; return 1; }
  user="$(id -un)"
  as_pg=()
  mkdir -p "$work/pg"
  if [ "$(id -u)" -eq 0 ]; then
    user=postgres
    as_pg=(runuser -u postgres --)
    chown postgres "$work" "$work/pg"
  fi
  "${as_pg[@]}" "$pg_bin/initdb" -D "$work/pg" -U "$user" -A trust --no-sync >/dev/null || return 1
  pg_port="$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')"
  "${on_pg[@]}" "${as_pg[@]}" "$pg_bin/pg_ctl" -D "$work/pg" -l "$work/pg/log" -w -o \
    "-p $pg_port -k $work/pg -c listen_addresses=127.0.0.1 -c fsync=on -c synchronous_commit=on -c max_connections=$(( connections * 2 + 20 ))" \
    start >/dev/null || { echo "    (PostgreSQL did not start)"; return 1; }
  pg_started=1
  PG_URL="postgresql://$user@127.0.0.1:$pg_port/postgres"
}
stop_durable_pg() {
  [ -n "$pg_started" ] && "${as_pg[@]}" "$pg_bin/pg_ctl" -D "$work/pg" -m immediate -w stop >/dev/null 2>&1 || true
  pg_started=""
}
