#!/usr/bin/env bash
# Installs the Debian packages the build needs, only when one is missing. Idempotent.
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev locales libfontconfig-dev libbenchmark-dev hershey-fonts-data
          qt6-base-dev qt6-tools-dev libqt6opengl6-dev fonts-ipafont-gothic xdg-utils libgsf-1-dev python3-olefile libfreetype-dev qt6-translations-l10n python3-ezdxf
          libqt6svg6 libpoppler-qt6-dev)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# A locale with a decimal comma, so the tests can show that number text ignores the locale.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
