#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test suite; exits non-zero on any failure.
#   FUZZ_SECONDS=N   how long the fuzzer runs (default 30; 0 skips it)
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh test

jobs=$(nproc)

echo "== formatting"
git ls-files -z '*.cpp' '*.h' '*.c' | xargs -0 clang-format --dry-run --Werror

# The player tests play into a real audio server with no sound card: PulseAudio's null sink.
if ! pactl info >/dev/null 2>&1; then
  pulseaudio -n --daemonize=yes --exit-idle-time=-1 --load=module-null-sink \
    --load=module-native-protocol-unix 2>/dev/null || true
  for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
fi

echo "== build and test"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== the Debian package"
./scripts/test-package.sh build

echo "== engine under AddressSanitizer and UndefinedBehaviorSanitizer"
CC=clang CXX=clang++ cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DKESTRUNE_SANITIZE=ON -DKESTRUNE_FUZZ=ON -DKESTRUNE_ENGINE_ONLY=ON -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" -L engine

fuzz_seconds=${FUZZ_SECONDS:-30}
if [ "$fuzz_seconds" -gt 0 ]; then
  echo "== fuzzing the repair for ${fuzz_seconds}s"
  corpus=build-asan/fuzz-corpus
  mkdir -p "$corpus"
  build-asan/engine/tests/fuzz_repair -max_total_time="$fuzz_seconds" -max_len=70000 -timeout=20 \
    -dict=engine/tests/fuzz/wav.dict -print_final_stats=1 "$corpus" engine/tests/fuzz/corpus 2>&1 | tail -n 12
fi

echo "All tests passed."
