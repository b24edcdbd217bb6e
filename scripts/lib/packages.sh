# ensure_packages NAME...: installs the Debian packages that are missing.
# Runs `apt-get update` once per call that needs it, uses sudo when not root.
ensure_packages() {
  local missing=()
  local name
  for name in "$@"; do
    dpkg -s "$name" >/dev/null 2>&1 || missing+=("$name")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  echo "Installing: ${missing[*]}"
  $sudo apt-get -o DPkg::Lock::Timeout=900 update -q </dev/null
  DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=900 install -y -q "${missing[@]}" </dev/null
}

# Packages the program needs to build and run.
TARVO_BUILD_PACKAGES=(g++ cmake make pkg-config libsdl2-dev libpng-dev libfreetype-dev libgif-dev zlib1g-dev)
# What the tests need besides.
TARVO_TEST_PACKAGES=(libgtest-dev googletest xvfb xdotool imagemagick x11-utils xclip librsvg2-bin assimp-utils
  desktop-file-utils shared-mime-info man-db dpkg-dev file python3-pil)
# What the Debian package needs besides the build (scripts/package).
TARVO_PACKAGE_PACKAGES=(dpkg-dev file)
# Readers of the exports that the tests skip where they cannot be
# installed: Blender (about 115 MB, 35 s to install here).
TARVO_READER_PACKAGES=(blender)
# What the benchmarks need besides.
TARVO_BENCH_PACKAGES=(libbenchmark-dev jq)

# Number of parallel build jobs.
tarvo_jobs() { nproc 2>/dev/null || echo 2; }
# What the browser build needs: the compiler, and FreeType's source through apt.
TARVO_WEB_PACKAGES=(emscripten cmake make xz-utils dpkg-dev python3)
# What the browser tests need besides: the browser, and npm for its driver
# (ensure_npm: a Node.js from elsewhere brings its own npm, which Debian's
# npm package would conflict with).
TARVO_WEB_TEST_PACKAGES=(chromium)
ensure_npm() { command -v npm >/dev/null 2>&1 || ensure_packages npm; }
# What the fuzz targets need besides: clang and its libFuzzer runtime.
TARVO_FUZZ_PACKAGES=(clang libclang-rt-14-dev)
