#!/usr/bin/env bash
# Hashes the generated resource tree into one line: every file under
# build/test/resources (hidden records included), in sorted path order, its
# path and the SHA-256 of its bytes. Two trees with one hash are byte-identical:
# a change to the generator that must not move a picture keeps it.
#   scripts/hash-resources.sh [RESOURCES_DIR]   (default: $BUILD_DIR/resources)
#   LIST=1 scripts/hash-resources.sh            prints the per-file list instead
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
DIR="${1:-${BUILD_DIR:-$ROOT/build/test}/resources}"
[ -d "$DIR" ] || { echo "hash-resources: no tree at $DIR (build the resources target)" >&2; exit 1; }
list() { (cd "$DIR" && find . -type f -print0 | LC_ALL=C sort -z | xargs -0 sha256sum); }
if [ "${LIST:-0}" = 1 ]; then list; else list | sha256sum | cut -d' ' -f1; fi
