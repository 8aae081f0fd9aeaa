#!/usr/bin/env bash
# Makes the Debian package from a Release tree, unpacks it into a temporary root
# (dpkg -x) and checks what it holds: the programs, the desktop entry, the icons and
# the AppStream metadata, the declared dependencies, and plumora-cli running from there.
set -euo pipefail
release="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { backupd_help="$("$usr/bin/plumora-backupd" --help)" || fail "plumora-backupd --help failed"
grep -q -- "--port" <<<"$backupd_help" || fail "plumora-backupd --help printed: $backupd_help"
echo "package test: $*" >&2; exit 1; }

cmake --build "$release" --target plumora_installed >/dev/null
(cd "$release" && cpack -G DEB -B "$work/out" >/dev/null) || fail "cpack failed"
debs=("$work"/out/plumora_*.deb)
[[ -f "${debs[0]}" ]] || fail "no package was made"
deb="${debs[0]}"
dpkg -x "$deb" "$work/root"

usr="$work/root/usr"
for file in bin/plumora bin/plumora-cli bin/plumora-backupd \
            share/applications/kr.plumora.desktop.desktop \
            share/metainfo/kr.plumora.desktop.metainfo.xml \
            share/icons/hicolor/scalable/apps/kr.plumora.desktop.svg; do
  [[ -f "$usr/$file" ]] || fail "missing /usr/$file"
done
for program in plumora plumora-cli plumora-backupd; do
  [[ -x "$usr/bin/$program" ]] || fail "/usr/bin/$program is not executable"
done
for size in 16 24 32 48 64 128 256 512; do
  png="$usr/share/icons/hicolor/${size}x${size}/apps/kr.plumora.desktop.png"
  [[ -f "$png" ]] || fail "missing icon ${size}x${size}"
  file "$png" | grep -q "PNG image data, $size x $size" || fail "icon ${size}x${size}: $(file -b "$png")"
done

# The desktop entry starts the program the package installs, under the name and icon
# it ships.
entry="$usr/share/applications/kr.plumora.desktop.desktop"
grep -qx 'Exec=plumora' "$entry" || fail "the desktop entry does not start plumora"
grep -qx 'Icon=kr.plumora.desktop' "$entry" || fail "the desktop entry names another icon"
grep -q '^Name\[ko\]=' "$entry" || fail "the desktop entry has no Korean name"
desktop-file-validate "$entry" || fail "the desktop entry does not validate"
appstreamcli validate --no-net --pedantic "$usr/share/metainfo/kr.plumora.desktop.metainfo.xml" ||
  fail "the AppStream metadata does not validate"

depends="$(dpkg-deb -f "$deb" Depends)"
for needed in libqt6webenginecore6-bin libqt6webenginewidgets6 libqt6webchannel6 libsqlite3-0 libicu72; do
  grep -q "$needed" <<<"$depends" || fail "Depends lacks $needed: $depends"
done

help="$("$usr/bin/plumora-cli" --help)" || fail "plumora-cli --help failed"
grep -q '^usage: plumora-cli' <<<"$help" || fail "plumora-cli --help printed: $help"
backupd_help="$("$usr/bin/plumora-backupd" --help)" || fail "plumora-backupd --help failed"
grep -q -- "--port" <<<"$backupd_help" || fail "plumora-backupd --help printed: $backupd_help"
echo "package test: $(basename "$deb") holds $(find "$work/root" -type f | wc -l) files"
