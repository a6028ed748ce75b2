# Sourced by the benchmarks that measure running processes (the window cost,
# the idle options sheet): what a process has used so far, from /proc.
#   ticks              clock ticks per second, the unit of cpu_ticks
#   cpu_ticks PID      utime + stime of a process in clock ticks (fields 14
#                      and 15 of its stat); 0 once it is gone
#   status_kb PID KEY  a kB figure of its status (VmRSS, VmHWM); 0 once gone
ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat" 2>/dev/null || echo 0; }
status_kb() { awk -v key="$2:" '$1 == key { print $2 }' "/proc/$1/status" 2>/dev/null || echo 0; }
