#!/usr/bin/env bash
# Installs the Debian packages that building (and, with "test", testing) Quillmoor needs.
# Packages already present are left alone, so a ready machine goes on at once.
set -euo pipefail
# libsodium signs and checks the league's files; binkd carries them between the test's boards.
# rsh-redone-client is the rlogin client the door server's tests call in with.
packages=(cmake g++ make libncurses-dev libtelnet-dev libsodium-dev pkg-config)
if [[ "${1:-}" == "test" ]]; then
  packages+=(libgtest-dev python3 python3-pyte python3-pexpect tmux libtelnet-dev pkg-config clang libclang-rt-dev binkd rsh-redone-client)
  # The Debian package is built, checked and unpacked (debhelper, dpkg-dev, lintian); hjson-cli
  # reads back ENiGMA's menu entry that qsetup writes; man reads the manual pages back. systemd's
  # systemd-analyze checks the server's unit and scores its hardening (the package check).
  packages+=(debhelper dpkg-dev lintian hjson-go man-db systemd)
  # The play page is tried in Debian's chromium, driven by puppeteer-core from npm (tests/browser,
  # pinned by its lock file); the page's font is DejaVu Sans Mono, served as WOFF2.
  packages+=(chromium fonts-dejavu-core fonts-dejavu-web)
  # Node.js and npm from Debian, unless the machine has them already (from NodeSource, say,
  # whose nodejs package holds npm and refuses Debian's).
  command -v node >/dev/null && command -v npm >/dev/null || packages+=(nodejs npm)
  # The board's news feed is read back as Atom by Debian's feed parser.
  packages+=(python3-feedparser)
fi
missing=()
for package in "${packages[@]}"; do
  dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
if ((${#missing[@]})); then
  sudo=""
  [[ $(id -u) -ne 0 ]] && sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
