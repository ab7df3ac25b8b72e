# Sourced by the scripts: configure and build one build folder, and when that fails,
# show what CMake or the compiler said instead of leaving it buried or hidden.
#
#   quillory_build [--progress] BUILD_DIR "EXTRA CMAKE ARGUMENTS" [TARGET...]
#
# Quiet unless --progress is given; on failure the errors are printed on standard
# error (ninja puts each failed command and its messages after "FAILED:") and the
# function returns 1.
quillory_build() {
  local progress=0
  if [ "${1:-}" = "--progress" ]; then progress=1; shift; fi
  local dir=$1 extra=$2
  shift 2
  local targets=()
  for t in "$@"; do targets+=(--target "$t"); done
  mkdir -p "$dir"
  local log="$dir/last-build.log"
  local status=0
  # shellcheck disable=SC2086  # the extra arguments are meant to split
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release $extra >"$log" 2>&1 || status=$?
  if [ $status -eq 0 ]; then
    if [ $progress -eq 1 ]; then
      # pipefail (set by every script) makes a failed build fail the pipe.
      cmake --build "$dir" -j2 "${targets[@]}" 2>&1 | tee -a "$log" || status=$?
    else
      cmake --build "$dir" -j2 "${targets[@]}" >>"$log" 2>&1 || status=$?
    fi
  fi
  if [ $status -ne 0 ]; then
    echo >&2
    if grep -q '^FAILED:' "$log"; then
      echo "Build failed; the compiler said:" >&2
      sed -n '/^FAILED:/,$p' "$log" | grep -v '^ninja: build stopped' >&2
    else
      echo "Configuration or build failed:" >&2
      cat "$log" >&2
    fi
    echo "(whole output: $log)" >&2
    return 1
  fi
}
