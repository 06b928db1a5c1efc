#!/usr/bin/env bash
# Groups a process's memory map (/proc/<pid>/smaps, or a copy of it: scripts/connected-cpu.sh
# keeps one with SMAPS_DIR) by what holds the pages: each library or file by name, the heap,
# thread stacks and the unnamed mappings, largest resident first, with the total.
# Usage: scripts/smaps-summary.sh <smaps file or pid>
set -euo pipefail
source="${1:?usage: smaps-summary.sh <smaps file or pid>}"
[ -f "$source" ] || source="/proc/$source/smaps"
awk '
  # A mapping header: address range, permissions, offset, device, inode, then an optional name.
  /^[0-9a-f]+-[0-9a-f]+ / {
    name = ""
    for (i = 6; i <= NF; i++) name = name (i > 6 ? " " : "") $i
    if (name == "") name = "[unnamed]"
    else if (name ~ /^\[stack/) name = "[stack]"
    else if (name !~ /^\[/) { n = split(name, part, "/"); name = part[n] }
    next
  }
  /^Rss:/ { rss[name] += $2; total += $2 }
  /^Private_Dirty:/ { dirty[name] += $2 }
  END {
    for (n in rss) if (rss[n] > 0) printf "%10.1f MB %10.1f MB  %s\n", rss[n] / 1024, dirty[n] / 1024, n
    printf "%10.1f MB %10s     %s\n", total / 1024, "", "(resident in all)"
  }' "$source" | sort -rn | awk 'BEGIN { printf "%13s %13s  %s\n", "resident", "private dirty", "mapping" } { print }'
