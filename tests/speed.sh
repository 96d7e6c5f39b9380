#!/usr/bin/env bash
# Speed of two engine builds, measured with the engine's own commands.
#   tests/speed.sh OLD_ENGINE NEW_ENGINE [RUNS]
# Runs "perft 6" from the start and "bench" on each engine, taking turns,
# RUNS times (default 3), and prints the median CPU time (user + sys) of each
# and the ratio old / new. Builds nothing; the machine may be busy, which is
# why the engines take turns and medians are shown.
set -euo pipefail

if [ $# -lt 2 ] || [ $# -gt 3 ]; then
  echo "usage: $0 OLD_ENGINE NEW_ENGINE [RUNS]" >&2
  exit 2
fi
old=$1
new=$2
runs=${3:-3}
for e in "$old" "$new"; do
  [ -x "$e" ] || { echo "speed: $e is not an executable" >&2; exit 2; }
done

# CPU seconds (user + sys) of one run of ENGINE on the command COMMAND. The
# end of the input stops a running count, so the input stays open until the
# line starting with RESULT has come; then "quit" ends the engine.
cpu() {
  local engine=$1 command=$2 result=$3 times out
  times=$(mktemp)
  coproc ENGINE { /usr/bin/time -o "$times" -f 'cpu %U %S' "$engine" 2>/dev/null; }
  echo "$command" >&"${ENGINE[1]}"
  while IFS= read -r out <&"${ENGINE[0]}"; do
    case $out in
      "$result"*) break ;;
    esac
  done
  echo quit >&"${ENGINE[1]}" 2>/dev/null || true
  wait "$ENGINE_PID" || true
  awk '/^cpu / { printf "%.2f\n", $2 + $3 }' "$times"
  rm -f "$times"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

for command in "perft 6" "bench"; do
  result="Bench: "
  [ "$command" = "bench" ] || result="Perft "
  old_times=()
  new_times=()
  for ((i = 0; i < runs; ++i)); do
    old_times+=("$(cpu "$old" "$command" "$result")")
    new_times+=("$(cpu "$new" "$command" "$result")")
  done
  old_median=$(printf '%s\n' "${old_times[@]}" | median)
  new_median=$(printf '%s\n' "${new_times[@]}" | median)
  ratio=$(awk -v a="$old_median" -v b="$new_median" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }')
  printf '%-8s old %6.2f s  new %6.2f s  old/new %s   (old: %s; new: %s)\n' "$command" "$old_median" "$new_median" \
    "$ratio" "${old_times[*]}" "${new_times[*]}"
done
