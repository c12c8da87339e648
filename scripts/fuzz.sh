#!/usr/bin/env bash
# Builds the libFuzzer targets (the "fuzz" preset) and runs each one over its seed corpus and
# its regression cases.
#   scripts/fuzz.sh short [target...]   about 20 s per target (scripts/test.sh runs this)
#   scripts/fuzz.sh long [target...]    10 minutes per target
#   scripts/fuzz.sh replay [target...]  only the regression cases and the seeds, once each
# FUZZ_SECONDS overrides the time per target. A target is the name of a folder in fuzz/corpus/.
# A crash fails the run and its input stays in build/fuzz/crashes/<target>/: once the fault is
# fixed, copy that file into fuzz/regressions/<target>/ so that it is checked from then on.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:-short}
[ $# -gt 0 ] && shift
case "$mode" in
  short) seconds=${FUZZ_SECONDS:-20} ;;
  long) seconds=${FUZZ_SECONDS:-600} ;;
  replay) seconds=0 ;;
  *) echo "usage: $0 [short|long|replay] [target...]" >&2; exit 2 ;;
esac

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for dir in fuzz/corpus/*/; do targets+=("$(basename "$dir")"); done
fi

build=build/fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

failed=()
for target in "${targets[@]}"; do
  binary=$build/fuzz/fuzz_$target
  seeds=fuzz/corpus/$target
  regressions=fuzz/regressions/$target
  crashes=$build/crashes/$target
  found=$build/corpus/$target   # inputs the fuzzer adds go here, not into the repository
  mkdir -p "$crashes" "$found"
  dict=()
  [ -f "fuzz/dict/$target.dict" ] && dict=(-dict="fuzz/dict/$target.dict")

  cases=()
  if [ -d "$regressions" ]; then
    while IFS= read -r -d '' f; do cases+=("$f"); done < <(find "$regressions" -type f ! -name '.*' -print0 | sort -z)
  fi
  if [ "$mode" = replay ]; then
    while IFS= read -r -d '' f; do cases+=("$f"); done < <(find "$seeds" -type f -print0 | sort -z)
  fi
  if [ ${#cases[@]} -gt 0 ]; then
    echo "fuzz: $target: replaying ${#cases[@]} saved inputs"
    if ! "$binary" -artifact_prefix="$crashes/" "${cases[@]}" >"$crashes/replay.log" 2>&1; then
      echo "fuzz: $target: a saved input fails again; see $crashes/replay.log" >&2
      tail -n 30 "$crashes/replay.log" >&2
      failed+=("$target")
      continue
    fi
  fi
  [ "$mode" = replay ] && continue

  echo "fuzz: $target: fuzzing for ${seconds} s"
  corpora=("$found" "$seeds")
  [ -d "$regressions" ] && corpora+=("$regressions")
  if ! "$binary" -max_total_time="$seconds" -timeout=25 -max_len=16384 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$crashes/" "${dict[@]}" "${corpora[@]}" \
      >"$crashes/fuzz.log" 2>&1; then
    echo "fuzz: $target: FAILED; the end of $crashes/fuzz.log:" >&2
    tail -n 40 "$crashes/fuzz.log" >&2
    echo "fuzz: $target: new crash inputs (fix, then copy into $regressions/):" >&2
    find "$crashes" -type f ! -name '*.log' -newer "$binary" >&2 || true
    failed+=("$target")
    continue
  fi
  grep -E '^stat::number_of_executed_units|^stat::new_units_added' "$crashes/fuzz.log" | sed "s/^/fuzz: $target: /" || true
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: failed: ${failed[*]}" >&2
  exit 1
fi
echo "fuzz: all targets passed (${targets[*]})"
