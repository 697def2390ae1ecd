#!/usr/bin/env bash
# Builds the Debian package from the release build, installs it with apt-get
# as a user would, runs every installed program on the bundled example, reads
# each manual page, removes the package and checks that nothing is left.
# Run as root on a machine where the package is not installed.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/release

echo "== metadata"
desktop-file-validate dist/linux/*.desktop
appstreamcli validate --no-net dist/linux/metainfo/*.xml

echo "== package"
cmake --build "$build" --target package
deb=$(ls "$build"/tonalyx_*.deb)
dpkg-deb --info "$deb" | sed -n '/Package:/,$p'
dpkg-deb --contents "$deb" | awk '{print $6}' | sort > "$build/package-contents.txt"
echo "$(wc -l < "$build/package-contents.txt") entries, $(du -k "$deb" | cut -f1) KB"

export DEBIAN_FRONTEND=noninteractive
apt-get install -y -qq "./$deb" >/dev/null
files=$(dpkg -L tonalyx | sort)
trap 'apt-get remove -y -qq --purge tonalyx >/dev/null 2>&1 || true' EXIT

echo "== the installed tools on the bundled example"
work=$(mktemp -d)
cp /usr/share/doc/tonalyx/examples/example.wav "$work/"
tonalyx-cli --no-stagger "$work/example.wav"
scorvane-cli --source psg "$work/example.dat"
test -s "$work/example.txt"
for tool in /usr/bin/*; do
  case ${tool##*/} in
    tonalyx*|scorvane*) ;;
    *) continue ;;
  esac
  if dpkg -S "$tool" 2>/dev/null | grep -q '^tonalyx:'; then
    name=${tool##*/}
    if [[ $name == *-cli || $name == *-render ]]; then
      "$tool" --version
    else
      # A window: it must start and stay up until it is stopped.
      status=0
      QT_QPA_PLATFORM=offscreen timeout 3 "$tool" || status=$?
      [[ $status == 124 ]] || { echo "$name ended with $status"; exit 1; }
      echo "$name starts"
    fi
  fi
done
echo "== a phone's M4A, read through FFmpeg's libraries"
[[ $(dpkg-deb -f "$deb" Depends) == *libavformat* ]]
ffmpeg -nostdin -hide_banner -loglevel error -i "$work/example.wav" -c:a aac "$work/voice.m4a"
tonalyx-cli --convert --mml "$work/voice.m4a"
test -s "$work/voice.dat" && test -s "$work/voice.txt"
if [[ -x /usr/bin/scorvane-render ]]; then
  scorvane-render --wav "$work/example.txt"
  test -s "$work/example.preview.wav"
fi
rm -rf "$work"

echo "== manual pages and completion"
for tool in $(dpkg -L tonalyx | grep '^/usr/bin/'); do
  man -w "${tool##*/}" >/dev/null
  MANWIDTH=80 man "${tool##*/}" 2>/dev/null | grep -q . || { echo "empty manual: $tool"; exit 1; }
  if [[ ${tool##*/} == *-cli || ${tool##*/} == *-render ]]; then
    test -f "/usr/share/bash-completion/completions/${tool##*/}"
  fi
done
work=$(mktemp -d)
touch "$work/a.dat" "$work/b.wav" "$work/c.txt" "$work/d.flac"
expect_completion() {  # LINE EXPECTED
  local got
  got=$(cd "$work" && "$OLDPWD/scripts/complete.sh" "$1" | tr '\n' ' ')
  [[ $got == "$2 " ]] || { echo "completing '$1' gave '$got', not '$2'"; exit 1; }
}
expect_completion 'scorvane-cli --sou' '--source'
expect_completion 'scorvane-cli --source ' 'fm psg scc'
expect_completion 'scorvane-cli ' 'a.dat'
expect_completion 'tonalyx-cli ' 'b.wav'
expect_completion 'tonalyx-cli --unit ' '15 20 30 60'
rm -rf "$work"
echo "completion offers the options and the files each tool takes"

echo "== removal"
apt-get remove -y -qq --purge tonalyx >/dev/null
trap - EXIT
left=0
while read -r f; do
  [[ -z $f || -d $f ]] && continue
  if [[ -e $f ]]; then echo "left behind: $f"; left=1; fi
done <<< "$files"
while read -r d; do
  # Folders the package made for itself must go with it.
  [[ $d == /usr/share/doc/tonalyx* && -d $d ]] && { echo "left behind: $d"; left=1; }
done <<< "$files"
((left == 0)) && echo "package removed cleanly"
exit $left
