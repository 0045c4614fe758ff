# shellcheck shell=bash
# What the CI scripts share; sourced, never run.
#
#   source "$(dirname "$0")/common.sh"

# Fails the script with a message that names it.
#   fail MESSAGE...
fail() {
  echo "$(basename "$0"): $*" >&2
  exit 1
}

# Runs one step of CI and says how long it took, for the figures of
# docs/development.md.
#   timed COMMAND...
timed() {
  local started=$SECONDS
  "$@"
  echo "ci: $* took $((SECONDS - started)) s"
}

# Runs a program on the scripted session of two quizzes and checks its output byte for
# byte against what the session must give. EMULATOR is "" for a native program, or a
# CMake list such as "wine" or "qemu-aarch64;-L;/usr/aarch64-linux-gnu".
#   run_session PROGRAM SESSION_CHECK OUTPUT_FILE LINE_END [EMULATOR]
run_session() {
  cmake -DPROGRAM="$1" -DCHECK="$2" -DOUTPUT="$3" -DLINE_END="$4" \
    ${5:+"-DEMULATOR=$5"} -DINPUT=tests/sessions/two_quizzes.txt -P tests/run_session.cmake
}

# The shared libraries a Linux program needs, one line, each followed by a space.
#   needed_libraries READELF PROGRAM
needed_libraries() {
  "$1" -d "$2" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | tr '\n' ' '
}

# Installs the Debian packages named that are not installed yet, so that a machine
# that has them all needs no network. An architecture suffix (wine32:i386) brings
# that architecture in first.
#   install_missing PACKAGE...
install_missing() {
  local package missing=()
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
      missing+=("$package")
  done
  ((${#missing[@]})) || return 0
  echo "installing: ${missing[*]}"
  for package in "${missing[@]}"; do
    case $package in *:*) dpkg --add-architecture "${package#*:}" ;; esac
  done
  DEBIAN_FRONTEND=noninteractive apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

# Fails unless every command named is on PATH (or, given as a path, exists).
#   require_tools TOOL...
require_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "missing after install: $tool" >&2; exit 1; }
  done
}

# Runs a workflow preset and fails when any of its tests was skipped (CI has
# installed every tool, so a skipped test there is a test that did not do its work)
# or when the compiler or CMake warned: the release, package and cross builds show
# warnings as warnings, so that a newer compiler never stops a release, and CI holds
# them to none here. What the preset printed is shown; a failure's reason comes
# last, on standard error.
#   run_tests PRESET
run_tests() {
  local log status
  log=$(mktemp)
  set +e
  cmake --workflow --preset "$1" 2>&1 | tee "$log"
  status=${PIPESTATUS[0]}
  set -e
  if ((status == 0)) && grep -q '(Skipped)$' "$log"; then
    echo "$1: tests were skipped, and CI must run them all:" >&2
    grep '(Skipped)$' "$log" >&2
    status=1
  fi
  if ((status == 0)) && grep -E ': warning: .*\[-W|^CMake Warning' "$log" >&2; then
    echo "$1: the build warned, as above" >&2
    status=1
  fi
  rm -f "$log"
  return "$status"
}

# Fails unless a .deb depends on the C library at the newest version its program
# asks for: an empty Depends line would let it install where the C library is too
# old.
#   check_libc_depends DEB PROGRAM OBJDUMP
check_libc_depends() {
  local glibc depends
  glibc=$("$3" -T "$2" | sed -n 's/.*(GLIBC_\([0-9.]*\)).*/\1/p' | sort -uV | tail -n 1)
  [ -n "$glibc" ] || fail "$2 asks for no version of the C library"
  depends=$(dpkg-deb -f "$1" Depends)
  [ "$depends" = "libc6 (>= $glibc)" ] ||
    fail "$1 depends on \"$depends\"; its program asks for libc6 (>= $glibc)"
}

# Fails when lintian finds an error, a warning or a hardening tag in a .deb, and says
# what else it has to say.
#   check_lintian DEB
check_lintian() {
  local report
  report=$(lintian -I "$1" 2>&1 | grep -v '^running with root privileges' || true)
  echo "lintian -I $1: ${report:-nothing to say}"
  if grep -E '^[EW]: |hardening' <<<"$report"; then
    fail "lintian finds the lines above in $1"
  fi
}

# Fails unless every compile of the targets in a Ninja build folder carries each of
# the flags (each a grep pattern).
#   check_compile_flags FOLDER "TARGET..." FLAG...
check_compile_flags() {
  local folder=$1 targets commands flag
  read -r -a targets <<<"$2"
  shift 2
  commands=$(ninja -C "$folder" -t commands "${targets[@]}" | grep -- ' -c ')
  for flag in "$@"; do
    if grep -v -e " $flag " <<<"$commands"; then
      fail "$folder: compiled without $flag: the lines above"
    fi
  done
}

# Builds the workflow presets again in a second clone of the commit, in FOLDER and
# some seconds later, and fails unless every package named (a path below the source
# folder) is the same byte for byte in both. A caller that defines prepare_clone
# has it called with the clone's folder first.
#   check_reproducible FOLDER "PRESET..." PACKAGE...
check_reproducible() {
  local clone=$1/clone presets preset package
  read -r -a presets <<<"$2"
  shift 2
  git clone --quiet . "$clone"
  if declare -F prepare_clone >/dev/null; then
    prepare_clone "$clone"
  fi
  sleep 1
  for preset in "${presets[@]}"; do
    (cd "$clone" && cmake --workflow --preset "$preset" >/dev/null) ||
      fail "the second clone's $preset failed"
  done
  for package in "$@"; do
    cmp "$package" "$clone/$package" ||
      fail "$package differs between two builds (uncommitted changes are not in the clone)"
    echo "the same from two builds: $package ($(stat -c %s "$package") bytes)"
  done
}

# Checks that an unpacked .deb holds the program, its manuals, the desktop's entry,
# metainfo and icons, and Debian's files for it, and nothing else, on every
# architecture.
#   check_deb_files FOLDER WHAT
check_deb_files() {
  local files id=invalid.zgjidhe.zgjidhe size icons=""
  for size in 128x128 16x16 22x22 24x24 256x256 32x32 48x48 512x512 64x64; do
    icons+="./usr/share/icons/hicolor/$size/apps/$id.png "
  done
  files=$(cd "$1" && find . -type f | LC_ALL=C sort | tr '\n' ' ')
  [ "$files" = "./usr/bin/zgjidhe ./usr/share/applications/$id.desktop \
./usr/share/doc/zgjidhe/changelog.gz ./usr/share/doc/zgjidhe/copyright \
${icons}./usr/share/icons/hicolor/scalable/apps/$id.svg \
./usr/share/lintian/overrides/zgjidhe ./usr/share/man/man6/zgjidhe.6.gz \
./usr/share/man/sq/man6/zgjidhe.6.gz ./usr/share/metainfo/$id.metainfo.xml " ] ||
    { echo "$2 holds: $files" >&2; exit 1; }
}
