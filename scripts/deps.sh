#!/usr/bin/env bash
# Checks the build and test dependencies. As root with apt-get, installs what is missing;
# otherwise prints the apt-get line and carries on with what there is (tests whose tool
# is missing skip themselves with a message).
set -u
packages=(g++ cmake make libgtest-dev libgmock-dev libbenchmark-dev libcups2-dev
          cups-daemon cups-client tmux time clang-14 libclang-rt-14-dev clang-format-14
          pkg-config libcairo2-dev libfontconfig-dev libfreetype-dev libpaper-dev fonts-dejavu-core
          poppler-utils groff-base dpkg-dev lintian cups-filters cups-ipp-utils avahi-daemon locales
          dbus-daemon e2fsprogs mount)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  if ! apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null; then
    apt-get update -qq >/dev/null && apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null ||
      echo "warning: could not install: ${missing[*]}" >&2
  fi
else
  echo "missing packages; to install them run:" >&2
  echo "  sudo apt-get install ${missing[*]}" >&2
fi
exit 0
