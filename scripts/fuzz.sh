#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer +
# UndefinedBehaviorSanitizer) in build-fuzz/ and runs each of them.
#
#   scripts/fuzz.sh                      every target for 20 s (what CI runs)
#   scripts/fuzz.sh --time 3600          every target for an hour
#   scripts/fuzz.sh --runs 10000000 fuzz_record_writer
#                                        ten million inputs of one target
#
# Each target starts from its checked-in seeds in fuzz/corpus/<target>/; what
# it finds on the way collects in build-fuzz/corpus/<target>/, and an input
# that breaks a target is kept as build-fuzz/artifacts/<target>-crash-... .
# A finding's input belongs into fuzz/corpus/<target>/ once it is fixed.
set -euo pipefail
cd "$(dirname "$0")/.."

TARGETS=(fuzz_conversions fuzz_record_writer fuzz_customer_file fuzz_next_field fuzz_image_reader)
LIMIT=(-max_total_time=20)
chosen=()
while [ $# -gt 0 ]; do
  case "$1" in
    --time) LIMIT=(-max_total_time="$2"); shift 2 ;;
    --runs) LIMIT=(-runs="$2"); shift 2 ;;
    -h|--help) sed -n '2,14p' "$0"; exit 0 ;;
    fuzz_*) chosen+=("$1"); shift ;;
    *) echo "unknown argument: $1 (see --help)" >&2; exit 64 ;;
  esac
done
[ ${#chosen[@]} -gt 0 ] && TARGETS=("${chosen[@]}")

# clang and its fuzzer runtime (the runtime comes with libclang-rt-14-dev).
scripts/install-packages.sh clang libclang-rt-14-dev cmake ninja-build

BUILD_DIR=${BUILD_DIR:-build-fuzz}
echo "== Building the fuzz targets in $BUILD_DIR"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DQUILLON_FUZZ=ON \
  -DQUILLON_BUILD_TESTS=OFF -DQUILLON_BUILD_WINDOW=OFF ${CMAKE_EXTRA_ARGS:-} >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)" --target "${TARGETS[@]}"

passed=0
failed=0
mkdir -p "$BUILD_DIR/artifacts"
for target in "${TARGETS[@]}"; do
  work="$BUILD_DIR/corpus/$target"
  log="$BUILD_DIR/$target.log"
  mkdir -p "$work"
  # A record is at most 205 bytes and a type-14 record's three continuation
  # replies 360; a customer line is 58. 1 KB holds several of them, and
  # inputs of 4 KB only make each run slower without reaching more.
  extra=()
  case "$target" in fuzz_record_writer|fuzz_customer_file) extra=(-max_len=1024) ;; esac
  echo "== $target ${LIMIT[*]} ${extra[*]}"
  if ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
     "$BUILD_DIR/bin/$target" "${LIMIT[@]}" "${extra[@]}" -print_final_stats=1 \
       -artifact_prefix="$BUILD_DIR/artifacts/$target-" \
       "$work" "fuzz/corpus/$target" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    echo "   passed: ${runs:-?} inputs"
    passed=$((passed + 1))
  else
    echo "   FAILED, see $log:"
    grep -E 'ERROR|broken:|SUMMARY|Test unit written' "$log" | head -20 | sed 's/^/   /'
    failed=$((failed + 1))
  fi
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
