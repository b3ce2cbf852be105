#!/usr/bin/env bash
# Builds Qt's qtbase for 64-bit Windows from Debian's own qt6-base source package (the
# version of the host's qt6-base-dev, whose moc, rcc and uic it uses), with Debian's
# MinGW-w64 compilers, into a cache folder outside the checkout. Prints that folder. Does
# nothing when it is there already; an interrupted build goes on where it stopped.
#   TALVORA_WIN_CACHE   the cache folder (default ~/.cache/talvora-windows)
#   TALVORA_WIN_JOBS    parallel compile jobs (default: the number of cores)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cache=${TALVORA_WIN_CACHE:-$HOME/.cache/talvora-windows}
triple=x86_64-w64-mingw32

# The cache key: Qt's version and the compiler's.
key() {
    local qt_version gcc_major
    qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null) || return 1
    gcc_major=$($triple-g++-posix -dumpversion 2>/dev/null | sed 's/[^0-9].*//') || return 1
    [ -n "$gcc_major" ] || return 1
    echo "qt-${qt_version%%+*}-$triple-gcc$gcc_major-posix"
}
# --cached: prints the toolchain's folder when it is built, else fails; installs nothing.
if [ "${1:-}" = "--cached" ]; then
    k=$(key) && [ -f "$cache/$k/.complete" ] && echo "$cache/$k"
    exit
fi

bash "$root/scripts/windows-packages.sh"
qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev) # e.g. 6.4.2+dfsg-10
qt_upstream=${qt_version%%+*}
prefix=$cache/$(key)
if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi
mkdir -p "$cache"
work=$cache/work-qt-$qt_version

# The source package through a private apt configuration: its own source list and lists
# folder, from the archive the machine's Debian entry names; the system's is not touched.
apt_dir=$cache/apt
archive=$(awk '/^URIs:/ && $2 ~ /\/debian\/?$/ {print $2; exit}' /etc/apt/sources.list.d/*.sources 2>/dev/null || true)
[ -n "$archive" ] || archive=$(awk '$1 == "deb" && $2 ~ /\/debian\/?$/ {print $2; exit}' /etc/apt/sources.list 2>/dev/null || true)
[ -n "$archive" ] || archive=http://deb.debian.org/debian
codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
mkdir -p "$apt_dir/lists/partial" "$apt_dir/sources.list.d" "$work"
echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $archive $codename main" \
    >"$apt_dir/sources.list"
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
          -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache::pkgcache=" -o "Dir::Cache::srcpkgcache="
          -o "APT::Sandbox::User=root")
src=$work/qt6-base-$qt_upstream+dfsg
if [ ! -f "$src/.talvora-patched" ]; then
    rm -rf "$work"/qt6-base-* "$work"/qt6-base_*
    apt-get -qq "${apt_opts[@]}" update
    # dpkg-source applies debian/patches/series while it unpacks; checked below.
    (cd "$work" && apt-get -qq "${apt_opts[@]}" source --only-source "qt6-base=$qt_version")
    src=$(find "$work" -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
    want=$(grep -cvE '^\s*(#|$)' "$src/debian/patches/series" || true)
    have=$(wc -l <"$src/.pc/applied-patches" 2>/dev/null || echo 0)
    if [ "$want" != "$have" ]; then
        echo "qt6-base: $have of $want Debian patches applied" >&2
        exit 1
    fi
    touch "$src/.talvora-patched"
fi
# Our own mends of the source, for what this configuration meets: Qt 6.4.2's Windows platform
# plug-in does not build without OpenGL (its dynamic-OpenGL test assumes OpenGL).
for p in "$root"/packaging/windows/qtbase-*.patch; do
    stamp=$src/.talvora-$(basename "$p")
    [ -f "$stamp" ] && continue
    patch -d "$src" -p1 -N -s <"$p"
    touch "$stamp"
done

# A shared build (users may replace the DLLs) of what the programs use. The +dfsg source
# lacks 3rdparty/wintab, which tablet events need on Windows.
build=$work/build
host_cmake=$(dirname "$(dpkg -L qt6-base-dev | grep -m1 '/cmake/Qt6$')")
if [ ! -f "$build/build.ninja" ]; then
    start=$(date +%s)
    nice -n 19 cmake -S "$src" -B "$build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$root/packaging/windows/mingw-w64-x86_64.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$host_cmake" \
        -DQT_QMAKE_TARGET_MKSPEC=win32-g++ -DBUILD_SHARED_LIBS=ON \
        -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
        -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_network=OFF -DFEATURE_opengl=OFF \
        -DFEATURE_vulkan=OFF -DFEATURE_icu=OFF -DFEATURE_zstd=OFF -DFEATURE_tabletevent=OFF \
        -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_pkg_config=OFF
    echo "qtbase configured in $(($(date +%s) - start)) s" >&2
fi
start=$(date +%s)
nice -n 19 cmake --build "$build" -j"${TALVORA_WIN_JOBS:-$(nproc)}"
echo "qtbase built in $(($(date +%s) - start)) s" >&2
cmake --install "$build" >/dev/null
touch "$prefix/.complete"
echo "$prefix"
