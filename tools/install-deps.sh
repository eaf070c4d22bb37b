#!/usr/bin/env bash
# Installs the Debian packages the build (and with "test" the test peers) need.
# Non-interactive and idempotent: installs only what is missing.
set -euo pipefail
pkgs=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-base-dev-tools libqt6sql6-ibase
      qt6-multimedia-dev libgl-dev firebird3.0-server-core firebird3.0-utils libfbclient2 firebird-dev
      libcurl4-openssl-dev libxml2-dev libzip-dev libsodium-dev fonts-dejavu-core fonts-liberation
      ca-certificates)
pkgs+=(qt6-translations-l10n)   # Qt's own dialogs in German
# What the programs load at run time and nothing links: the Qt plugins (window
# system, database driver, images, media back end) and the GStreamer elements
# the media back end builds its player from and plays WAV and MP3 with
# (base: playbin, converters; good: WAV, MP3, automatic sink; pulseaudio and
# alsa: the sound devices and their sinks).
pkgs+=(libqt6gui6 qt6-qpa-plugins libqt6sql6-ibase libqt6printsupport6 libqt6network6 libqt6multimedia6
       gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-pulseaudio gstreamer1.0-alsa)
# Opening a document (help, rule books, entry forms, PDFs) goes through the
# desktop's launcher xdg-open; without it Qt cannot open any file.
pkgs+=(xdg-utils)
if [ "${1:-}" = test ]; then
  pkgs+=(firebird3.0-server python3 python3-aiosmtpd openssl iproute2 nftables libxml2-utils poppler-utils minisign)
  # A print system of the test's own (a CUPS daemon on its own socket) for the printer set-up.
  pkgs+=(cups-daemon cups-client)
  # A private sound server with a null sink: playback tests without a sound card.
  pkgs+=(pulseaudio)
  # An X server and the accessibility bus for the review-closing benchmark.
  pkgs+=(xvfb xauth dbus at-spi2-core)
fi
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=
[ "$(id -u)" -eq 0 ] || SUDO=sudo
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
# The server package must not start a system service while it installs here.
if [ -z "$SUDO" ] && [ ! -e /usr/sbin/policy-rc.d ]; then
  printf '#!/bin/sh\nexit 101\n' > /usr/sbin/policy-rc.d; chmod +x /usr/sbin/policy-rc.d
  trap 'rm -f /usr/sbin/policy-rc.d' EXIT
fi
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
