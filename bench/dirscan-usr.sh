#!/usr/bin/env bash
# The folder-scan benchmark over /usr (a real tree of mixed shapes): see dirscan.sh.
# Prints "dirscan-usr: ..." last.
exec "$(dirname "$0")/dirscan.sh" /usr
