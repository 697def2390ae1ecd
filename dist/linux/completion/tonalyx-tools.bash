# Bash completion for tonalyx-cli, scorvane-cli and scorvane-render.
# The options are read from the tool's own --help, so they never drift from
# the program; file arguments are offered by the extensions each tool takes.

_tonalyx_tools_options() {
  "$1" --help 2>/dev/null | grep -oE -- '--[a-z][a-z0-9-]*(\[?=)?' | sed 's/\[=$/=/' | sort -u
}

# What libsndfile reads, then what only FFmpeg's libraries do.
_tonalyx_tools_sound_files='@(wav|WAV|flac|FLAC|ogg|OGG|oga|opus|mp3|MP3|aif|aiff|AIFF|aifc|caf|au|w64|rf64|m4a|M4A|m4b|mp4|MP4|aac|AAC|alac|wma|WMA|asf|ac3|eac3|mka|mkv|MKV|webm|avi|AVI|mov|MOV|3gp|amr|ape|wv|mpc|tta|dts|mp2|mpg|mpeg|ts|ogv|flv|wmv|m4v)'

_tonalyx_tools() {
  local cur prev words cword split
  _init_completion -s || return

  case $prev in
    --unit) COMPREPLY=($(compgen -W '15 20 30 60' -- "$cur")); return ;;
    --source) COMPREPLY=($(compgen -W 'psg scc fm' -- "$cur")); return ;;
    --channels) COMPREPLY=($(compgen -W '3 4 5' -- "$cur")); return ;;
    --threads|--tempo|--volume|--compensation|--mute|--solo|--plot-size|--start|--end) return ;;
    --compare|--plot-over) _filedir "$_tonalyx_tools_sound_files"; return ;;
    --waves) _filedir; return ;;
    --plot) _filedir png; return ;;
    --vgm) _filedir vgm; return ;;
    --preview|--wav) _filedir wav; return ;;
  esac
  $split && return

  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$(_tonalyx_tools_options "$1")" -- "$cur"))
    if [[ ${COMPREPLY-} == *= ]]; then compopt -o nospace; fi
    return
  fi

  case ${1##*/} in
    tonalyx-cli)
      if [[ " ${words[*]} " == *" --convert "* ]]; then
        _filedir "$_tonalyx_tools_sound_files"
      else
        _filedir '@(wav|WAV)'
      fi
      ;;
    scorvane-cli) _filedir '@(dat|DAT)' ;;
    scorvane-render) _filedir '@(txt|TXT|mml|MML)' ;;
    *) _filedir ;;
  esac
} &&
  complete -F _tonalyx_tools tonalyx-cli scorvane-cli scorvane-render
