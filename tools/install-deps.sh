#!/usr/bin/env bash
# Installs the Debian packages the project builds with; quiet and quick when all are there.
set -euo pipefail

packages=(
  g++
  make
  cmake
  ninja-build
  libgtest-dev
  libgmock-dev
  libbenchmark-dev
  zlib1g-dev
  libutfcpp-dev
  tzdata
  rapidjson-dev
  libtinyxml2-dev
  libminizip-dev
  libcurl4-openssl-dev
  libsodium-dev
  libx11-dev
  xsdcxx
  libxerces-c-dev
  libxml2-utils
  qt6-base-dev
  qt6-base-dev-tools
  libgl-dev
  xvfb
  xauth
  imagemagick
  openbox
  xdotool
  netcat-openbsd
  # The chart data view's printing test reads its PDF back; `make screenshot`
  # draws a report's first page with pdftoppm.
  poppler-utils
  # The network namespaces of the window tests and of `make screenshot` get
  # their adapters and routes with ip.
  iproute2
  # The automation tests run a session bus of their own and call it with gdbus.
  dbus
  libglib2.0-bin
  # The routers pane runs its FTP scripts through the command-line FTP client.
  ftp
  # The error reporter's tests send to loopback FTPS and SMTPS services of their
  # own; the router file-transfer tests run an FTP service in a network namespace.
  python3-pyftpdlib
  python3-openssl
  python3-cryptography
)

# Further packages a target needs of its own (the fuzzing build's compiler, say).
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo=()
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null || { echo "Run as root (or install sudo) to install: ${missing[*]}" >&2; exit 1; }
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
