#!/usr/bin/env bash
# Compares the engine's bench node count with the recorded signature.
#   tests/check_bench.sh ENGINE
# The count changes whenever the search or the evaluation changes what it
# does; after an intended change, record the new count in tests/bench.signature.
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 ENGINE" >&2
  exit 2
fi
engine=$1
signature_file="$(dirname "$0")/bench.signature"
expected=$(tr -d '[:space:]' < "$signature_file")

# The end of the input stops a running bench, so the input stays open until
# the Bench line has come; then "quit" ends the engine.
coproc ENGINE { "$engine"; }
echo bench >&"${ENGINE[1]}"
line=""
while IFS= read -r out <&"${ENGINE[0]}"; do
  case $out in
    "Bench: "*) line=$out; break ;;
  esac
done
echo quit >&"${ENGINE[1]}" 2>/dev/null || true
wait "$ENGINE_PID" || true
if [ -z "$line" ]; then
  echo "check_bench: no 'Bench:' line from $engine" >&2
  exit 1
fi
echo "$line"
actual=$(printf '%s\n' "$line" | sed -E 's/^Bench: ([0-9]+) nodes.*/\1/')
if [ "$actual" != "$expected" ]; then
  echo "check_bench: bench signature $actual differs from the recorded $expected" >&2
  exit 1
fi
echo "check_bench: signature $actual matches"
