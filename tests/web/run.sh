#!/usr/bin/env bash
# The browser build in headless Chromium: builds build-web/ (scripts/web),
# makes the native references with tarvo-render and tarvo-gallery, serves
# build-web/ on 127.0.0.1 and runs the scenarios. Exits 77 (skipped) only
# when emscripten or the browser cannot be installed on this machine.
#   run.sh TARVO_RENDER TARVO_GALLERY NATIVE_SAVE WORK_FOLDER
set -u
render="$1"; gallery="$2"; native_save="$3"; work="$4"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
. "$root/scripts/lib/packages.sh"

if ! { ensure_packages "${TARVO_WEB_PACKAGES[@]}" "${TARVO_WEB_TEST_PACKAGES[@]}" &&
  ensure_npm; } >"$work.install.log" 2>&1; then
  cat "$work.install.log"
  echo "SKIP: emscripten or chromium cannot be installed here"
  exit 77
fi
set -e
rm -rf "$work"; mkdir -p "$work/refs/gallery" "$work/shots"
"$root/scripts/web" --build-only >"$work/build.log" 2>&1 || { tail -40 "$work/build.log"; exit 1; }

# The browser's driver, pinned with its lock file, kept between runs.
modules="$root/build-web/web-test"
mkdir -p "$modules"
if ! cmp -s "$root/tests/web/package-lock.json" "$modules/package-lock.json" 2>/dev/null ||
   [ ! -d "$modules/node_modules/puppeteer-core" ]; then
  cp "$root/tests/web/package.json" "$root/tests/web/package-lock.json" "$modules/"
  (cd "$modules" && timeout 300 npm ci --no-audit --no-fund >"$work/npm.log" 2>&1) ||
    { cat "$work/npm.log"; exit 1; }
fi

# Native references.
mkdir -p "$work/native"
cp "$root"/data/XResource "$root"/data/*.FON "$root"/data/Tarvo.Prf "$work/native/"
TARVO_VIDEO=headless "$native_save" "$work/native" >/dev/null
cp "$work/native/default.ls" "$work/refs/default.ls"
(cd "$work/refs" &&
  TARVO_VIDEO=headless "$render" --png default.png --qx default.qx >/dev/null &&
  TARVO_VIDEO=headless "$render" --level 4 --png level4.png >/dev/null &&
  TARVO_VIDEO=headless "$render" --level 5 --png level5.png >/dev/null &&
  TARVO_VIDEO=headless "$render" --level 13 --png level13.png >/dev/null &&
  cp "$root/data/examples/binary-tree.ls" binary-tree.ls &&
  TARVO_VIDEO=headless "$render" binary-tree.ls --png binary-tree.png >/dev/null &&
  cp "$root/data/examples/dragon.ls" dragon.ls &&
  TARVO_VIDEO=headless "$render" dragon.ls --png dragon.png >/dev/null &&
  TARVO_VIDEO=headless "$gallery" "$root/data" gallery >/dev/null)

port=$(( 20000 + $$ % 20000 ))
# The scenarios' page is not cross-origin isolated (the one-thread build);
# the second server's is, as scripts/web serves it (the threaded build).
isolated=$(( port + 1 ))
python3 "$root/scripts/lib/serve_web.py" "$root/build-web" "$port" --not-isolated >"$work/server.log" 2>&1 &
server=$!
python3 "$root/scripts/lib/serve_web.py" "$root/build-web" "$isolated" >"$work/isolated.log" 2>&1 &
isolatedServer=$!
trap 'kill "$server" "$isolatedServer" 2>/dev/null' EXIT
for serving in "$port" "$isolated"; do
  for _ in $(seq 50); do
    python3 -c "import urllib.request,sys; urllib.request.urlopen('http://127.0.0.1:$serving/tarvo.html')" 2>/dev/null && break
    sleep 0.1
  done
done
export TARVO_WEB_MODULES="$modules/node_modules" TARVO_WEB_WORK="$work"
timeout 200 node "$root/tests/web/scenarios.mjs" "http://127.0.0.1:$port/tarvo.html" "$work/refs" "$work/shots" \
  "http://127.0.0.1:$isolated/tarvo.html"
