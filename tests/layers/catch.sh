#!/usr/bin/env bash
# The layer checker fails on the tree in broken/ and names each of its seven breaks, and only those
# (the allowed includes beside them pass).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=$(bash "$here/../../scripts/layers" "$here/broken") && { echo "the checker passed a broken tree"; exit 1; }
want="platform/app/Reaches.h:2 platform
src/main/com/teenpatti/view/Reaches.h:2 views
src/main/com/hall/shop/Reaches.h:3 popups
src/main/com/hall/popup/Reaches.h:2 popups
src/main/com/component/Reaches.h:2 widgets
src/main/com/core/util/Reaches.h:2 core
src/main/com/teenpatti/service/Reaches.h:2 service"
got=$(sed -E 's/^([^:]+:[0-9]+): .*\[([a-z]+)\].*/\1 \2/' <<<"$out" | sort)
if [ "$got" != "$(sort <<<"$want")" ]; then
    echo "expected:"; sort <<<"$want"; echo "reported:"; echo "$out"
    exit 1
fi
