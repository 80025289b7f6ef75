#!/usr/bin/env bash
# Tries KELO as a newcomer would: a brand-new minimal Debian 12 root, the
# project cloned into it, the README's test command run there, then the start
# command under a virtual display with a screenshot of the main window, and
# finally the .deb built with the distribution's hardening flags, checked by
# lintian (any error fails the run), installed with apt and run from PATH.
#
# Usage (as root, needs the Debian archive):
#   scripts/check-fresh.sh [ROOT]            new root in ROOT (default /var/tmp/kelo-fresh-root)
#   scripts/check-fresh.sh --again [ROOT]    keep ROOT, its packages and its build, bring
#                                            the clone up to date, build, start and package
#                                            (no test run)
#   scripts/check-fresh.sh --deb FILE.deb [ROOT]   a new root holding nothing of the build:
#                                            the package alone installed with apt and run
# KELO_FRESH_SOURCE names the repository to clone (default: this one, its
# current branch as committed). Not part of .ci/run: it takes a long while.
set -euo pipefail
# The whole script is read before it runs, so editing or pulling it during
# a long run cannot change what the run does.
{
repo="$(cd "$(dirname "$0")/.." && pwd)"

again=0 deb=""
if [ "${1:-}" = "--again" ]; then again=1; shift; fi
if [ "${1:-}" = "--deb" ]; then deb="$(realpath "$2")"; shift 2; fi
root="${1:-/var/tmp/kelo-fresh-root}"
source_repo="${KELO_FRESH_SOURCE:-$repo}"
branch="$(git -C "$source_repo" rev-parse --abbrev-ref HEAD)"
marker="$root/.kelo-fresh-root"
start_time=$SECONDS

step() { printf '\n=== %s (%d s)\n' "$*" $((SECONDS - start_time)); }

[ "$(id -u)" -eq 0 ] || { echo "check-fresh.sh: needs root (debootstrap, chroot)" >&2; exit 1; }
case "$root" in
  "$repo" | "$repo"/*) echo "check-fresh.sh: the root must lie outside the repository" >&2; exit 1 ;;
esac

# The same Debian mirror apt uses on this machine, so the root sees the same archive.
debian_uri() {  # $1: pattern the suite must match
  local files=() file
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] && files+=("$file")
  done
  ((${#files[@]})) || return 0
  awk -v want="$1" '
    /^[ \t]*deb[ \t]/ { for (i = 2; i <= NF; i++) if ($i ~ /^https?:/) { if ($(i+1) ~ want) { print $i; exit } break } }
    /^URIs:/ { uri = $2 }
    /^Suites:/ && uri != "" { for (i = 2; i <= NF; i++) if ($i ~ want) { print uri; exit } }
    /^[ \t]*$/ { uri = "" }' "${files[@]}" 2>/dev/null | head -n 1
}
mirror="$(debian_uri '^bookworm$')"
mirror="${mirror:-http://deb.debian.org/debian}"
security="$(debian_uri '^bookworm-security$')"

mounted=()
unmount_all() {
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[$i]}" 2>/dev/null || true; done
  mounted=()
}
trap unmount_all EXIT
mount_in_root() {  # type target
  mkdir -p "$root$2"
  mountpoint -q "$root$2" || { mount -t "$1" "$1" "$root$2"; mounted+=("$root$2"); }
}
in_root() {
  chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb DEBIAN_FRONTEND=noninteractive \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin bash -euo pipefail -c "$1"
}

if ((again)); then
  [ -e "$marker" ] || { echo "check-fresh.sh: $root is not a root this script made" >&2; exit 1; }
else
  if [ -e "$root" ]; then
    # Only a root this script made is thrown away, and only with nothing mounted in it.
    [ -e "$marker" ] || { echo "check-fresh.sh: $root exists and is not a root this script made" >&2; exit 1; }
    if findmnt -rn -o TARGET | grep -q "^$root/"; then
      echo "check-fresh.sh: something is still mounted under $root" >&2; exit 1
    fi
    step "removing the previous root $root"
    rm -rf --one-file-system "$root"
  fi
  if ! command -v debootstrap >/dev/null; then
    step "installing debootstrap"
    apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends debootstrap
  fi
  step "debootstrap --variant=minbase bookworm from $mirror"
  mkdir -p "$root"
  debootstrap --variant=minbase bookworm "$root" "$mirror"
  touch "$marker"
  {
    echo "deb $mirror bookworm main"
    echo "deb $mirror bookworm-updates main"
    [ -z "$security" ] || echo "deb $security bookworm-security main"
  } >"$root/etc/apt/sources.list"
fi
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount_in_root proc /proc
mount_in_root sysfs /sys
mount_in_root devpts /dev/pts
mount_in_root tmpfs /dev/shm

x_tools="xvfb xauth x11-utils x11-apps netpbm"
shot_of() {  # command, screenshot path inside the root
  in_root "cd /root && xvfb-run -a -s '-screen 0 1024x768x24' bash -c '
    $1 >/root/start.log 2>&1 &
    program=\$!
    for i in \$(seq 120); do
      xwininfo -root -tree 2>/dev/null | grep -q \"K E L O\" && break
      kill -0 \$program 2>/dev/null || { cat /root/start.log; exit 1; }
      sleep 1
    done
    sleep 3
    xwininfo -root -tree | grep \"K E L O\"
    xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >$2
    kill \$program; wait \$program || true'"
}

# The installed package: its files, kelo-cli from PATH, the desktop files
# through the validators, and the installed kelo opening the sample base.
check_installed() {
  in_root "dpkg -L kelo | sort"
  in_root "cd / && kelo-cli --version && kelo-cli show /usr/share/kelo/dovolena.tab"
  in_root "apt-get install -y --no-install-recommends desktop-file-utils appstream $x_tools >/dev/null"
  in_root "desktop-file-validate /usr/share/applications/*.desktop && echo desktop entry valid"
  in_root "appstreamcli validate --no-net /usr/share/metainfo/*.xml"
  shot_of "kelo /usr/share/kelo/dovolena.tab" /root/kelo-installed.png
  cp "$root/root/kelo-installed.png" "$root-installed.png"
  echo "screenshot: $root-installed.png"
}

# Debian's own checks of the package; an error fails the run, warnings and
# the rest are shown.
check_lintian() {  # path of the .deb inside the root
  step "lintian $(basename "$1")"
  in_root "apt-get update >/dev/null && apt-get install -y --no-install-recommends lintian >/dev/null"
  in_root "lintian --fail-on error --display-info --pedantic '$1'"
}

if [ -n "$deb" ]; then
  cp "$deb" "$root/root/"
  check_lintian "/root/$(basename "$deb")"
  step "installing $(basename "$deb") with apt"
  in_root "apt-get update >/dev/null && apt-get install -y /root/$(basename "$deb")"
  check_installed
  step "check-fresh.sh --deb passed"
  exit 0
fi

if ((again)) && [ -d "$root/root/kelo/.git" ]; then
  # The clone moves to the newest commit and keeps its build folder, so only
  # what changed is built again.
  step "updating the clone in $root/root/kelo from $source_repo ($branch)"
  git -C "$root/root/kelo" fetch --quiet "$source_repo" "$branch"
  git -C "$root/root/kelo" reset --quiet --hard FETCH_HEAD
else
  step "cloning $source_repo ($branch) into $root/root/kelo"
  rm -rf "$root/root/kelo"
  git clone --quiet --branch "$branch" "$source_repo" "$root/root/kelo"
fi
git -C "$root/root/kelo" log --oneline -1

if ((again)); then
  step "scripts/setup.sh (build only)"
  in_root "cd /root/kelo && scripts/setup.sh"
else
  step "scripts/test.sh"
  in_root "cd /root/kelo && scripts/test.sh"
fi

step "starting KELO under xvfb-run (scripts/start.sh) for a screenshot"
in_root "apt-get install -y --no-install-recommends $x_tools >/dev/null"
shot_of "kelo/scripts/start.sh" /root/kelo-start.png
cp "$root/root/kelo-start.png" "$root-start.png"
echo "screenshot: $root-start.png"

step "building the package with the distribution's flags (dpkg-buildflags)"
in_root "cd /root/kelo && cmake -S . -B build-deb -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKELO_DISTRIBUTION_FLAGS=ON -DKELO_BENCH=OFF && cmake --build build-deb --target package"
check_lintian "$(in_root 'ls /root/kelo/build-deb/kelo_*.deb')"
step "installing the package with apt"
in_root "cd /root/kelo/build-deb && apt-get install -y ./kelo_*.deb"
check_installed

step "check-fresh.sh passed"
exit 0
}
