# Shell helpers the load scripts share; sourced, never run.

# free_port: a loopback TCP port nobody holds at this moment.
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }

# ticks_of PID...: CPU ticks (1/100 s) the processes have used, all their
# threads together; a process that is gone (or no pid) counts 0.
ticks_of() {
  local total=0 pid
  for pid in "$@"; do
    [ -n "$pid" ] && [ -r "/proc/$pid/stat" ] || continue
    total=$(( total + $(awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$pid/stat" 2>/dev/null || echo 0) ))
  done
  echo "$total"
}

# listening_port FILE [TENTHS]: waits (up to TENTHS tenths of a second,
# default 1200) for a server's "listening port=N" line in FILE; prints N, or
# nothing when the line did not come.
listening_port() {
  local _
  for _ in $(seq 1 "${2:-1200}"); do
    grep -q 'listening port=' "$1" 2>/dev/null && break
    sleep 0.1
  done
  sed -n 's/^listening port=//p' "$1"
}
