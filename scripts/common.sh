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
