# The far-share benchmark's pieces, sourced by scripts/bench-far-shares: the
# delayed link between two network namespaces of this machine, the servers on
# its far side, the clients on its near side, and the reading of a trace.

# Starts a command in namespace $1 in a session of its own, its output in $2
# (a folder), its group's id in $2/server.pid.
start_group() {
  local ns=$1 folder=$2
  shift 2
  nsenter --net="/run/netns/$ns" setsid "$@" </dev/null >"$folder/server.log" 2>&1 &
  echo $! >"$folder/server.pid"
}

# Ends the group whose id is in file $1: asked, then made to after 5 s.
stop_group() {
  local group
  group=$(cat "$1" 2>/dev/null) || return 0
  kill -TERM -- "-$group" 2>/dev/null || return 0
  for _ in $(seq 50); do kill -0 -- "-$group" 2>/dev/null || return 0; sleep 0.1; done
  kill -KILL -- "-$group" 2>/dev/null || true
}

# make_link NEAR NEAR_ADDRESS FAR FAR_ADDRESS FOLDER: a tap in each namespace;
# the near one on a hub, the far one plugged into the hub by the wire.
make_link() {
  local near=$1 near_address=$2 far=$3 far_address=$4 folder=$5
  mkdir -p "$folder"
  ip netns add "$near"
  ip netns add "$far"
  ip -n "$near" link set lo up
  ip -n "$far" link set lo up
  ip -n "$near" tuntap add dev tap0 mode tap
  ip -n "$far" tuntap add dev tap0 mode tap
  ip -n "$near" addr add "$near_address/24" dev tap0
  ip -n "$far" addr add "$far_address/24" dev tap0
  ip -n "$near" link set tap0 up
  ip -n "$far" link set tap0 up
  nsenter --net="/run/netns/$near" vde_switch --daemon --hub --tap tap0 --sock "$folder/hub" --pidfile "$folder/hub.pid" \
    </dev/null >"$folder/hub.log" 2>&1
}

# set_delay FAR FOLDER MS: the wire again, delaying each way by MS.
set_delay() {
  local far=$1 folder=$2 ms=$3
  stop_group "$folder/server.pid"
  # wirefilter ends when its input does.
  start_group "$far" "$folder" sh -c "sleep infinity | exec wirefilter -v '$folder/hub:tap://tap0' -d $ms"
  sleep 0.5
}

remove_link() {
  local near=$1 far=$2 folder=$3
  stop_group "$folder/server.pid"
  [ ! -f "$folder/hub.pid" ] || kill "$(cat "$folder/hub.pid")" 2>/dev/null || true
  ip netns delete "$near" 2>/dev/null || true
  ip netns delete "$far" 2>/dev/null || true
}

# start_samba_server FAR ADDRESS FOLDER SERVED: smbd with everything of its
# own in FOLDER, the user root with the password "frames".
start_samba_server() {
  local far=$1 address=$2 folder=$3 served=$4
  mkdir -p "$folder"/{lock,state,cache,private,run}
  cat >"$folder/smb.conf" <<CONF
[global]
server role = standalone server
interfaces = $address
bind interfaces only = yes
disable netbios = yes
server min protocol = SMB2
lock directory = $folder/lock
state directory = $folder/state
cache directory = $folder/cache
private dir = $folder/private
pid directory = $folder/run
ncalrpc dir = $folder/run/ncalrpc
log file = $folder/smbd.log
log level = 0 smb2:10
debug hires timestamp = yes
passdb backend = tdbsam:$folder/private/passdb.tdb
load printers = no
printcap name = /dev/null
disable spoolss = yes
[served]
path = $served
read only = yes
CONF
  printf 'frames\nframes\n' | smbpasswd -c "$folder/smb.conf" -s -a root >/dev/null
  start_group "$far" "$folder" /usr/sbin/smbd --foreground --no-process-group -s "$folder/smb.conf"
}

# start_sftp_server FAR ADDRESS PORT FOLDER: the SFTP server program behind a
# listener, read-only. nodelay: each answer leaves at once, as sshd's and
# smbd's do, rather than its last piece waiting for the one before to be
# acknowledged.
start_sftp_server() {
  local far=$1 address=$2 port=$3 folder=$4
  mkdir -p "$folder"
  start_group "$far" "$folder" socat "TCP-LISTEN:$port,bind=$address,reuseaddr,fork,nodelay" \
    "EXEC:/usr/lib/openssh/sftp-server -e -R -l DEBUG3,nofork"
  echo "$port" >"$folder/port"
}

# ping_mean [LOG]: the mean round trip of a ping's summary.
ping_mean() {
  sed -n 's|.*= [0-9.]*/\([0-9.]*\)/.*|\1|p' "$@"
}

# round_trip NEAR ADDRESS: the link's round trip from NEAR, in ms: the
# shortest of five pings (the first may wait for the address's resolution).
round_trip() {
  ip netns exec "$1" ping -q -i 0.2 -c 5 "$2" 2>&1 | sed -n 's|.*= \([0-9.]*\)/.*|\1|p'
}

# Within 10 s, or fails.
wait_for() {
  for _ in $(seq 100); do "$@" && return 0; sleep 0.1; done
  echo "bench-far-shares: gave up waiting for: $*" >&2
  return 1
}

# mount_samba NEAR ADDRESS FOLDER MOUNTED SERVED: smbnetfs on the near side,
# as the tests' Samba share mounts it; MOUNTED is the share's folder.
mount_samba() {
  local near=$1 address=$2 folder=$3 mounted=$4
  mkdir -p "$folder/home/.smb" "$folder/network"
  printf 'auth "root" "frames"\nsmb_query_browsers "false"\n' >"$folder/home/.smb/smbnetfs.conf"
  chmod 600 "$folder/home/.smb/smbnetfs.conf"
  printf '[global]\nclient min protocol = SMB2\n' >"$folder/home/.smb/smb.conf"
  HOME=$folder/home nsenter --net="/run/netns/$near" smbnetfs "$folder/network" \
    -o "config=$folder/home/.smb/smbnetfs.conf,log_file=$folder/smbnetfs.log"
  wait_for test -d "$folder/network/$address/served"
  ln -sfn "$folder/network/$address/served" "$mounted"
}

unmount_samba() {
  fusermount -u "$1/network" 2>/dev/null || umount -l "$1/network"
  rm -f "$2"
}

# mount_sftp NEAR ADDRESS FOLDER MOUNTED SERVED: sshfs on the near side, as
# the tests' SFTP share mounts it.
mount_sftp() {
  local near=$1 address=$2 folder=$3 mounted=$4 served=$5
  mkdir -p "$mounted"
  nsenter --net="/run/netns/$near" sshfs -o "directport=$(cat "$folder/port"),dir_cache=no" "$address:$served" "$mounted"
  wait_for test -d "$mounted/$(basename "$(ls -d "$served/"*/)")"
}

unmount_sftp() {
  fusermount -u "$2" 2>/dev/null || umount -l "$2"
}

# requests_since LOG LINE CLIENT: the requests the server logged after line
# LINE of its LOG, a tick's mean: over the frames they name. The SFTP server
# logs a request over several lines, each with its number.
requests_since() {
  tail -n "+$(($2 + 1))" "$1" | awk -v client="$3" '
    client == "samba" && /smbd_smb2_request_dispatch: opcode/ { ++requests }
    client == "sftp" && match($0, /request [0-9]+:/) { if (!(substr($0, RSTART, RLENGTH) in ids)) ++requests; ids[substr($0, RSTART, RLENGTH)] = 1 }
    match($0, /[0-9][0-9][0-9]\.bmp/) { frames[substr($0, RSTART, 3)] = 1 }
    END { for (f in frames) ++count; if (count) printf "%.1f\n", requests / count; else print "—" }'
}

# The server's log of requests.
server_log() {
  case $1 in
    samba) echo "$2/samba/smbd.log" ;;
    sftp) echo "$2/sftp/server.log" ;;
  esac
}

# tick_waits TRACE RTT: the round trips the player's steady ticks waited,
# mean a tick; "—" where the round trip is too short to tell one.
tick_waits() {
  awk -v rtt="$2" -v mode=mean -f bench/far_shares/TickWaits.awk "$1"
}

# tick_calls TRACE RTT: one steady tick's calls on its frame, timed.
tick_calls() {
  awk -v rtt="$2" -v mode=calls -f bench/far_shares/TickWaits.awk "$1"
}
