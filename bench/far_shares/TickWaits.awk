# Reads the strace of a player (-f -ttt -T) and counts the round trips each
# tick waited: a call on a frame (its path or its descriptor) waited for
# its time over the round trip `rtt` (ms), rounded. A tick starts with the
# existence test of a frame. The first three ticks warm up and are left out.
# mode=mean prints the mean over the other ticks; mode=calls prints one of
# them (the eighth), a line a call.

function frame_call(line,    fd) {
  if (line ~ /[0-9][0-9][0-9]\.bmp"/)
    return 1
  if (match(line, /^[a-z0-9_]+\([0-9]+/)) {
    fd = substr(line, RSTART, RLENGTH)
    sub(/^[a-z0-9_]+\(/, "", fd)
    return fd in frame_fds
  }
  return 0
}

{
  pid_stripped = $0
  sub(/^[0-9]+ +[0-9.]+ /, "", pid_stripped)
  if (!frame_call(pid_stripped))
    next
  name = pid_stripped
  sub(/\(.*/, "", name)
  took = 0
  if (match(pid_stripped, /<[0-9.]+>$/))
    took = substr(pid_stripped, RSTART + 1, RLENGTH - 2) * 1000
  if (name == "newfstatat" && pid_stripped ~ /^newfstatat\(AT_FDCWD,/)
    ++tick
  if (name == "openat" && match(pid_stripped, /= [0-9]+ </)) {
    fd = substr(pid_stripped, RSTART + 2, RLENGTH - 4)
    frame_fds[fd] = 1
  }
  if (name == "close" && match(pid_stripped, /^close\([0-9]+/))
    delete frame_fds[substr(pid_stripped, 7, RLENGTH - 6)]
  waits = rtt >= 5 ? int(took / rtt + 0.5) : 0
  if (tick > 3) {
    total[tick] += waits
    last = tick
  }
  if (mode == "calls" && tick == 8) {
    # The call without its answer, the frame by its name alone.
    call = pid_stripped
    sub(/ += [^=]*$/, "", call)
    sub(/"[^"]*\//, "\"", call)
    if (length(call) > 64)
      call = substr(call, 1, 61) "..."
    printf "%-64s %7.1f ms %2d\n", call, took, waits
  }
}

END {
  if (mode != "mean")
    exit
  # The last tick may be cut off by the end of the run.
  count = 0; sum = 0
  for (t = 4; t < last; ++t) { sum += total[t]; ++count }
  if (rtt < 5 || count == 0)
    print "—"
  else
    printf "%.1f\n", sum / count
}
