#!/usr/bin/env bash
# The folder-scan benchmark over /usr (a real tree of mixed shapes): see dirscan.sh.
# Prints "dirscan-usr: ..." last.
# Stop moments as in dirscan.sh: each contender's exit, waited for asleep.
exec "$(dirname "$0")/dirscan.sh" /usr
