# Every example with the level the profile is trained at and the
# examples are measured at (bench/profile-examples): the deepest level draws
# 1.5 to 10 million segments; the spiral draws few but walks 400 000 steps.
TARVO_PROFILE_EXAMPLES=(binary-tree:21 dragon:22 gosper:9 koch-in-depth:11 koch-island:8
  koch-snowflake:11 peano:8 plant-bush:10 plant-twig:10 plant-weed:8 quadratic-koch:10
  sierpinski-arrowhead:14 spiral:10000)

# build_with_profile ROOT BUILD TARGET...: builds TARGETs in Release in
# BUILD, optimised with a profile of the drawing taken by an instrumented
# tarvo-render (BUILD/profile-build) that draws every example (and the Koch
# snowflake in a rotated view, the spiral's every level) and exports a
# plant, each on one thread and on two. The profile is taken again whenever
# a source file changed. When taking it fails, the build is a plain Release
# build, with one line on standard error. PROFILE_CMAKE_ARGS (an array) goes
# to the configuration of BUILD.
build_with_profile() {
  local root="$1" build="$2"
  shift 2
  local generate="$build/profile-build"
  local profile="$build/profile"
  local stamp
  # The sources and this file, which says what the training draws.
  stamp="$(cd "$root" && find . -path ./build\* -prune -o \( -name '*.cpp' -o -name '*.h' \
    -o -name CMakeLists.txt -o -path ./scripts/lib/profile.sh \) -print | LC_ALL=C sort |
    xargs sha256sum | sha256sum)"
  local mode=use
  if [ "$(cat "$profile/stamp" 2>/dev/null)" != "$stamp" ]; then
    rm -rf "$profile"
    mkdir -p "$profile"
    if ! take_profile "$root" "$generate" "$profile"; then
      echo "scripts: no profile could be taken; building without one" >&2
      rm -rf "$profile"
      mode=""
    else
      echo "$stamp" >"$profile/stamp"
    fi
  fi
  if [ -n "$mode" ] && configure_and_build "$root" "$build" use "$profile" "$@" \
    ${PROFILE_CMAKE_ARGS[@]+"${PROFILE_CMAKE_ARGS[@]}"}; then
    return 0
  fi
  [ -n "$mode" ] && echo "scripts: the build with the profile failed; building without one" >&2
  configure_and_build "$root" "$build" "" "$profile" "$@" \
    ${PROFILE_CMAKE_ARGS[@]+"${PROFILE_CMAKE_ARGS[@]}"}
}

# ROOT BUILD MODE PROFILE TARGET... [-DOPTION...]: targets first, then
# options for the configuration.
configure_and_build() {
  local root="$1" build="$2" mode="$3" profile="$4"
  shift 4
  local targets=() options=()
  local argument
  for argument in "$@"; do
    case "$argument" in
      -D*) options+=("$argument") ;;
      *) targets+=("$argument") ;;
    esac
  done
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTARVO_TESTS=OFF \
    -DTARVO_PROFILE="$mode" -DTARVO_PROFILE_DIR="$profile" ${options[@]+"${options[@]}"} \
    >/dev/null &&
    cmake --build "$build" -j "$(tarvo_jobs)" --target "${targets[@]}"
}

take_profile() {  # ROOT GENERATE PROFILE
  local root="$1" generate="$2" profile="$3"
  configure_and_build "$root" "$generate" generate "$profile" tarvo-render >/dev/null || return 1
  local out
  out="$(mktemp -d)"
  local render="$generate/tarvo-render"
  local examples="$root/data/examples"
  local status=0
  # Every drawing on one thread and on two: the deepest level drawn by
  # threads and the exports' formatting threads are code of their own. The
  # counters are not updated atomically (atomic ones made the training five
  # times longer), so threads at work together may lose a few counts, which
  # the build with the profile smooths out (-fprofile-correction).
  local threads=("")
  "$render" --help 2>&1 | grep -q -- '--threads' && threads=(1 2)
  training_draw() {
    local count
    for count in "${threads[@]}"; do
      TARVO_VIDEO=headless "$render" ${count:+--threads "$count"} "$@" || return 1
    done
  }
  local started="$EPOCHREALTIME"
  (
    cd "$out" || exit 1
    local entry
    for entry in "${TARVO_PROFILE_EXAMPLES[@]}"; do
      training_draw "$examples/${entry%%:*}.ls" --level "${entry##*:}" \
        --png "${entry%%:*}.png" || exit 1
    done
    # The view turned about two axes: the projection's rotated path. The
    # spiral's every level, as the program walks them: a bracket left open
    # in the axiom keeps tarvo-render from starting at the deepest.
    sed '17s/.*/0.700000/; 18s/.*/0.450000/' "$examples/koch-snowflake.ls" >rotated.ls &&
      training_draw rotated.ls --level 11 --png rotated.png &&
      sed '21s/|/[|/' "$examples/spiral.ls" >spiral-open.ls &&
      training_draw spiral-open.ls --level 2000 --png spiral-open.png &&
      training_draw "$examples/plant-bush.ls" --level 8 --png plant.png --qx plant.qx \
        --svg plant.svg --obj plant.obj
  ) >/dev/null || status=1
  # How long the training runs took (bench/profile-examples prints it).
  awk -v a="$started" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f\n", b - a }' \
    >"$profile/training-seconds"
  rm -rf "$out"
  return $status
}
