#!/usr/bin/env bash
# Installs what the builds and tests need on Debian 12, as root. Safe to run again:
# it only calls apt-get when something is missing.
set -euo pipefail

want=(cmake g++ clang libclang-rt-14-dev libgtest-dev git zip unzip dpkg-dev lintian osslsigncode openssl
      g++-mingw-w64-i686 wine wine64 wine32:i386 xvfb xdotool x11-utils xauth imagemagick
      libx11-dev libxft-dev libfontconfig-dev libxkbcommon-dev libxtst-dev x11-xkb-utils libxrandr-dev libxinerama-dev
      x11-xserver-utils openbox xfwm4 dbus dbus-x11 libdbus-1-dev at-spi2-core python3-pyatspi
      libharfbuzz-dev libfribidi-dev fonts-noto-color-emoji fonts-lohit-deva
      fonts-dejavu-core fonts-noto-cjk locales tmux xclip python3-xlib python3-dbus
      libwayland-dev wayland-protocols libpixman-1-dev libfreetype-dev
      sway weston grim wayland-utils)

missing=()
for p in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

export DEBIAN_FRONTEND=noninteractive
SUDO=; [ "$(id -u)" -eq 0 ] || SUDO=sudo
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
fi
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
