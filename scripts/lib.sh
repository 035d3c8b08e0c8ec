# Steps the scripts share; sourced by them from the project's root, never run.

jobs=$(nproc)

fuzz_flags=(-DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWITH_FUZZ=ON -DWITH_SCREEN=OFF
            -DWITH_BENCH=OFF)
fuzz_coverage="-fsanitize=fuzzer-no-link -fsanitize-coverage-ignorelist=$PWD/fuzz/coverage-ignore.txt"

# The configure line of each build folder, written only here: scripts that
# share a folder must configure it alike, or each reconfigures the other's.
build_flags() {
  case $1 in
    build) flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DWITH_BENCH=OFF) ;;
    build-windows) flags=(--no-warn-unused-cli -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
                          -DCMAKE_BUILD_TYPE=Release) ;;
    build-linux) flags=(-DCMAKE_BUILD_TYPE=Release -DWITH_BENCH=OFF -DFLTK_STATIC=ON) ;;
    build-asan) flags=(-DCMAKE_BUILD_TYPE=Debug -DSANITIZE=address -DWITH_SCREEN=OFF -DWITH_BENCH=OFF) ;;
    build-tsan) flags=(-DCMAKE_BUILD_TYPE=Debug -DSANITIZE=thread -DWITH_SCREEN=OFF -DWITH_BENCH=OFF) ;;
    build-bench) flags=(-DCMAKE_BUILD_TYPE=Release -DWITH_BENCH=ON -DWITH_SCREEN=ON) ;;
    build-soak) flags=(-DCMAKE_BUILD_TYPE=Release -DWITH_SCREEN=OFF -DWITH_BENCH=OFF) ;;
    # The fuzz targets in clang builds, coverage counted in our code only (see
    # fuzz/coverage-ignore.txt): with ASan and UBSan, and with UBSan alone.
    build-fuzz) flags=("${fuzz_flags[@]}" -DSANITIZE=address "-DCMAKE_CXX_FLAGS=$fuzz_coverage") ;;
    build-fuzz-fast) flags=("${fuzz_flags[@]}" -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=undefined
                            "-DCMAKE_CXX_FLAGS=$fuzz_coverage -fsanitize=undefined -fno-sanitize-recover=all") ;;
    *) echo "no build folder $1" >&2; return 1 ;;
  esac
}

# Configures build folder $1 and builds the targets named after it (all when none).
configure_and_build() {
  local dir=$1 flags targets=()
  shift
  build_flags "$dir"
  if [ $# -gt 0 ]; then targets=(--target "$@"); fi
  # Said each time, so that a folder once configured with it does not keep it.
  local werror=OFF
  [ "${FRAMEPLAYER_WERROR:-0}" = 1 ] && werror=ON
  cmake -S . -B "$dir" -G Ninja "${flags[@]}" -DFRAMEPLAYER_WERROR=$werror >/dev/null
  cmake --build "$dir" -j "$jobs" "${targets[@]}"
}

# Cleanup steps run, last added first, when the script exits.
exit_steps=()
at_exit() {
  exit_steps=("$1" "${exit_steps[@]}")
  trap 'for step in "${exit_steps[@]}"; do eval "$step"; done' EXIT
}

# Starts a private X server of the given size (default 1024x768) and points
# DISPLAY at it until the script ends.
start_virtual_display() {
  local display_file xvfb
  display_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "${1:-1024x768}x24" -nolisten tcp 3>"$display_file" 2>/dev/null &
  xvfb=$!
  at_exit "kill $xvfb 2>/dev/null || true"
  for _ in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.1; done
  export DISPLAY=":$(cat "$display_file")"
  rm -f "$display_file"
}
