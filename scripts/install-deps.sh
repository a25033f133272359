#!/usr/bin/env bash
# Installs what the builds and tests need on Debian 12, as root, by need: the
# groups named (all of them when none is), one line for each saying what it
# is for. Safe to run again: apt-get runs only when a package is missing.
#   install-deps.sh [linux] [windows] [display] [tests] [wayland]
set -euo pipefail

# group_packages GROUP: the group's packages; group_says GROUP: what they are for.
group_packages() {
  case $1 in
  linux) echo cmake g++ clang libclang-rt-14-dev libgtest-dev git libx11-dev libxft-dev libfontconfig-dev \
    libxkbcommon-dev libxtst-dev libxrandr-dev libxinerama-dev libdbus-1-dev libharfbuzz-dev libfribidi-dev \
    libwayland-dev wayland-protocols libpixman-1-dev libfreetype-dev fonts-dejavu-core unicode-data ;;
  windows) echo cmake git g++-mingw-w64-i686 wine wine64 wine32:i386 xvfb xauth locales ;;
  display) echo xvfb xauth xdotool x11-utils imagemagick ;;
  tests) echo zip unzip dpkg-dev lintian osslsigncode openssl gnupg x11-xkb-utils x11-xserver-utils openbox \
    xfwm4 dbus dbus-x11 at-spi2-core python3-pyatspi fonts-noto-color-emoji fonts-lohit-deva fonts-noto-cjk \
    locales tmux orca libglib2.0-bin xclip python3-xlib python3-dbus ;;
  wayland) echo sway weston grim wayland-utils ;;
  *) return 1 ;;
  esac
}
group_says() {
  case $1 in
  linux) echo "the native build: compilers, CMake, GoogleTest, the X11, Xft, HarfBuzz, FriBidi, D-Bus, Wayland, pixman and FreeType headers, Wayland's protocols, Unicode's test data" ;;
  windows) echo "the Windows build and its tests: mingw-w64, Wine (32-bit too), Xvfb" ;;
  display) echo "a private display for the demo: Xvfb, xdotool, xdpyinfo, ImageMagick's import" ;;
  tests) echo "the test tools: release (zip, dpkg-dev, lintian, osslsigncode, gpg), window managers, at-spi and Orca, the clipboard's and portal's helpers, tmux, fonts, locales" ;;
  wayland) echo "the Wayland box's tests: sway, weston and grim" ;;
  esac
}

groups=("$@")
[ ${#groups[@]} -gt 0 ] || groups=(linux windows display tests wayland)
for group in "${groups[@]}"; do
  group_packages "$group" >/dev/null || { echo "install-deps: no group '$group' (linux, windows, display, tests, wayland)" >&2; exit 2; }
done

SUDO=; [ "$(id -u)" -eq 0 ] || SUDO=sudo
export DEBIAN_FRONTEND=noninteractive
updated=
for group in "${groups[@]}"; do
  read -r -a want <<<"$(group_packages "$group")"
  missing=()
  for p in "${want[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if [ ${#missing[@]} -eq 0 ]; then
    echo "install-deps: $group, $(group_says "$group"): present"
  else
    echo "install-deps: $group, $(group_says "$group"): installing ${missing[*]}"
    if [[ " ${missing[*]} " == *:i386* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
      $SUDO dpkg --add-architecture i386
      updated=
    fi
    [ -n "$updated" ] || { $SUDO apt-get update -qq; updated=1; }
    $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  fi
  # The release's tests read the tools' output in Russian, to show that they
  # do not depend on it; Wine's code page 1251 cases run in it too.
  if [ "$group" = tests ] && ! locale -a 2>/dev/null | grep -qx ru_RU.utf8; then
    echo "install-deps: making the locale ru_RU.UTF-8"
    $SUDO sed -i 's/^# *\(ru_RU.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -qx 'ru_RU.UTF-8 UTF-8' /etc/locale.gen || echo 'ru_RU.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
    $SUDO locale-gen >/dev/null
  fi
done
