#!/usr/bin/env bash
# The layering, checked on a build: the board library alone counts perft,
# the search library alone searches, and the layers below the protocol
# write nothing themselves (no standard output, no printf) — what they have
# to say goes out as values or through the front end they are given.
# Includes against the layering already stop the configure step
# (cmake/layers.cmake). Usage: tests/check_layers.sh BUILD_DIR
set -euo pipefail
build=${1:-build}
cd "$(dirname "$0")/.."

"$build/layer_board_perft" >/dev/null || { echo "FAIL: perft on the board library alone"; exit 1; }
"$build/layer_search_depth" >/dev/null || { echo "FAIL: a search on the search library alone"; exit 1; }
echo "layers: board perft and a protocol-free search run"

if git grep -n -E 'std::cout|std::cerr|\bprintf\(|\bputs\(|\bfputs\(|\bfprintf\(' -- board eval search notation analysis book game; then
  echo "FAIL: a layer below the protocol writes output itself"
  exit 1
fi
echo "layers: nothing below the protocol writes output"
