#!/bin/sh
# Runs a tool for help2man: its --help with the usage folded onto one line
# (help2man takes only the first line of a usage as the synopsis), and its
# --version as it is.
tool=$1
shift
if [ "$1" = "--help" ]; then
  "$tool" --help | awk '
    /^Usage:/ { usage = $0; inUsage = 1; next }
    inUsage && /^ +\[/ { sub(/^ +/, " "); usage = usage $0; next }
    inUsage { print usage; inUsage = 0 }
    { print }
    END { if (inUsage) print usage }'
else
  exec "$tool" "$@"
fi
