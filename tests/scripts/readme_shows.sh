#!/usr/bin/env bash
# Exits 0 when README.md shows FILE verbatim as one of its fenced blocks.
#   readme_shows.sh README FILE
set -euo pipefail
awk -v want="$2" '
    BEGIN { while ((getline line < want) > 0) body = body line "\n" }
    /^```/ { if (inside) { if (block == body) found = 1; inside = 0 } else { inside = 1; block = "" }; next }
    inside { block = block $0 "\n" }
    END { exit found ? 0 : 1 }' "$1"
