#!/usr/bin/env bash
# Builds the Debian package from a copy of this tree as Debian's tools build it, checks it with
# lintian, unpacks it into a throw-away root and plays from the unpacked programs, the door server
# and its connector among them (test_installed.py); then installs it on this machine as a sysop
# does, runs its maintainer scripts' life (install, upgrade, remove), checks it installed and
# purges it (test_package_life.py, as root: through sudo for another user). Needs debhelper and lintian (scripts/install-deps.sh test); run by
# scripts/test.sh after the suite, so the package build itself runs no tests.
set -euo pipefail
source_tree="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(mktemp -d /tmp/quill-package-XXXXXX)"
# A compiler cache, where one is set up, finds this copy's objects again from run to run.
export CCACHE_BASEDIR="$work"
[[ -d /usr/lib/ccache ]] && export PATH="/usr/lib/ccache:$PATH"
# The compile jobs: every processor unless QUILL_PACKAGE_JOBS says fewer (a shared machine).
jobs="${QUILL_PACKAGE_JOBS:-$(nproc)}"
# QUILL_PACKAGE_KEEP=1 keeps the build, the package and the unpacked root for a look.
[[ "${QUILL_PACKAGE_KEEP:-}" == 1 ]] && echo "package: working in $work" || trap 'rm -rf "$work"' EXIT

# The tree as it stands (committed or not), without build folders or ignored files.
mkdir "$work/quillmoor"
(cd "$source_tree" && git ls-files -z --cached --others --exclude-standard |
   tar --null -T - --ignore-failed-read -cf - 2>/dev/null) | tar -xf - -C "$work/quillmoor"

echo "package: building (dpkg-buildpackage -b)"
(cd "$work/quillmoor" && DEB_BUILD_OPTIONS="nocheck parallel=$jobs" \
   dpkg-buildpackage -b -us -uc >"$work/build.log" 2>&1) ||
  { tail -50 "$work/build.log"; echo "package: dpkg-buildpackage failed"; exit 1; }
changes=("$work"/quillmoor_*.changes)
deb=("$work"/quillmoor_*.deb)

echo "package: lintian"
lintian --fail-on error --info "${changes[0]}"

echo "package: unpacked into a throw-away root"
dpkg-deb -x "${deb[0]}" "$work/root"
QUILL_PACKAGE_ROOT="$work/root" QUILL_PACKAGE_DEB="${deb[0]}" /usr/bin/python3 "$source_tree/tests/package/test_installed.py"

echo "package: installed on this machine, played from, purged"
sudo=""
[[ $(id -u) -ne 0 ]] && sudo="sudo"
$sudo env QUILL_PACKAGE_DEB="${deb[0]}" /usr/bin/python3 "$source_tree/tests/package/test_package_life.py"
