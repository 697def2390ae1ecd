#!/usr/bin/env bash
# Prints what bash completion offers for a command line, as a user pressing
# Tab at its end would see it.  Usage: scripts/complete.sh 'scorvane-cli --so'
set -euo pipefail
line=$1
source /usr/share/bash-completion/bash_completion
read -ra words <<< "$line"
[[ $line == *' ' ]] && words+=("")
tool=${words[0]}
source "/usr/share/bash-completion/completions/$tool"
COMP_WORDS=("${words[@]}")
COMP_CWORD=$((${#words[@]} - 1))
COMP_LINE=$line
COMP_POINT=${#line}
_tonalyx_tools "$tool" "${words[-1]}" "${words[-2]:-}" || true
printf '%s\n' "${COMPREPLY[@]}" | sort
