#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the release build
# (the studio's sound test starts its own X server and PulseAudio null sink),
# the Debian package installed, used and removed again, a short run of each
# fuzzing harness on its corpus, and the suite again under AddressSanitizer
# and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
export QT_QPA_PLATFORM=offscreen

echo "== release build and tests"
cmake --preset release >/dev/null
cmake --build --preset release -j2
ctest --preset release -j2

echo "== the Debian package: build, install, use, remove"
scripts/package-test.sh

echo "== fuzzing harnesses, briefly"
scripts/fuzz.sh "${FUZZ_SECONDS:-40}"

echo "== sanitizer build and tests"
cmake --preset asan >/dev/null
cmake --build --preset asan -j2
ctest --preset asan -j2
