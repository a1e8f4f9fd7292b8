#!/usr/bin/env bash
# Makes the Debian package of a built tree and checks it as a packager would: lintian (any
# error or warning fails; overrides, if ever needed, go in packaging/lintian-overrides with
# a one-line reason each), the AppStream metadata and the desktop entry of the installed
# file tree, and the manual page as man shows it.
#   packaging/check_package.sh [BUILD_DIR]     (default: build; `./build.sh package` runs it)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

rm -f "$build"/roofhop_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
debs=("$build"/roofhop_*.deb)
deb=${debs[0]}
echo "package: $deb ($(du -k "$deb" | cut -f1) KB)"

tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
dpkg-deb -x "$deb" "$tree"

failed=0
echo "lintian $(lintian --version | awk '{print $2}') (errors and warnings fail; info shown):"
# Lintian warns on stderr that it runs as root; CI runs as root.
if ! lintian --fail-on error,warning --display-info "$deb" 2> >(grep -v "root privileges" >&2); then
    echo "lintian: FAILED"
    failed=1
fi

echo "appstreamcli validate-tree (any issue but a pedantic hint fails):"
if ! appstreamcli validate-tree --strict --no-net "$tree"; then
    echo "appstreamcli: FAILED"
    failed=1
fi

echo "desktop-file-validate:"
if desktop-file-validate "$tree"/usr/share/applications/*.desktop; then
    echo "desktop-file-validate: no problem found"
else
    echo "desktop-file-validate: FAILED"
    failed=1
fi

echo "the manual page (man -l, its first lines):"
warnings=$(MANWIDTH=80 man --warnings -l "$tree/usr/share/man/man6/roofhop.6.gz" 2>&1 >/dev/null || true)
if [ -n "$warnings" ]; then
    echo "$warnings"
    echo "man: FAILED"
    failed=1
fi
MANWIDTH=80 man -l "$tree/usr/share/man/man6/roofhop.6.gz" 2>/dev/null | head -n 12

[ "$failed" -eq 0 ] && echo "package checks: all passed"
exit "$failed"
