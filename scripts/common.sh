# Shared by the scripts: paths and the build step.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${VI_BUILD_DIR:-$ROOT/build}"
JOBS="${VI_JOBS:-$(nproc 2>/dev/null || echo 2)}"

vi_configure() {  # vi_configure <dir> [cmake args...]
  local dir="$1"; shift
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$ROOT" -B "$dir" -G Ninja "$@"
  else
    cmake -S "$ROOT" -B "$dir" "$@" >/dev/null
  fi
}

vi_configure_clang() {  # vi_configure_clang <dir> [cmake args...]: the same, compiled by clang
  local dir="$1"; shift
  # A folder configured with another compiler is configured afresh.
  if [ -f "$dir/CMakeCache.txt" ] && ! grep -q '^CMAKE_CXX_COMPILER:.*clang' "$dir/CMakeCache.txt"; then
    rm -rf "$dir"
  fi
  vi_configure "$dir" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ "$@"
}

vi_demo_world() {  # vi_demo_world <build dir>: builds <build dir>/demo when missing or stale
  local build="$1" run="$1/demo"
  mkdir -p "$run"
  if cmake --build "$build" -j "$JOBS" --target demo-content >/dev/null 2>&1; then
    # Rebuild the demo world when it is missing or older than its builder.
    if [ ! -f "$run/.demo-stamp" ] || [ "$build/bin/demo-content" -nt "$run/.demo-stamp" ]; then
      "$build/bin/demo-content" "$run"
      touch "$run/.demo-stamp"
    fi
  fi
}

# vi_resolve_files ARGS...: sets the array VI_ARGS to ARGS, the file after
# --shot and --input named from the folder the script was started in (the
# program runs in the demo world).
vi_resolve_files() {
  VI_ARGS=()
  while [ $# -gt 0 ]; do
    case "$1" in
      --shot|--input)
        VI_ARGS+=("$1")
        shift
        if [ $# -gt 0 ]; then VI_ARGS+=("$(realpath -m -- "$1")"); shift; fi
        ;;
      *) VI_ARGS+=("$1"); shift ;;
    esac
  done
}
