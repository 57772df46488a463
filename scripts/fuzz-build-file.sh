#!/usr/bin/env bash
# Fuzzes the build-file reader with libFuzzer for a bounded time.
#   scripts/fuzz-build-file.sh [SECONDS]   (default 60)
# Findings land in build/fuzz/findings; the seed corpus is tests/buildfile/corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --fuzz
seconds=${1:-60}
out=build/fuzz
mkdir -p "$out/corpus" "$out/findings"
clang++ -std=c++17 -O1 -g -I. -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  tests/buildfile/build_file_fuzz.cpp \
  buildfile/cp932.cpp buildfile/field_reader.cpp buildfile/build_file_format.cpp buildfile/build_check.cpp \
  -o "$out/build_file_fuzz"
"$out/build_file_fuzz" -max_total_time="$seconds" -max_len=8192 \
  -artifact_prefix="$out/findings/" "$out/corpus" tests/buildfile/corpus
