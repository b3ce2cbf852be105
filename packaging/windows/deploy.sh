#!/usr/bin/env bash
# Lays out the Windows release from a cross-build: a folder with the programs, their data,
# the DLLs they import (found by walking the import tables, so nothing is listed by hand),
# Qt's Windows platform, style and JPEG plug-ins and the MinGW runtime, all stripped; then a
# portable zip of it and the NSIS installer.
#   deploy.sh WINDOWS_BUILD_DIR QT_PREFIX
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "$1" && pwd)
qt=$2
triple=x86_64-w64-mingw32
version=$(sed -n 's/^version=//p' "$build/release.env")
ico_dir=$(sed -n 's/^ico_dir=//p' "$build/release.env")
name=Talvora-$version-windows-x64
dest=$build/$name

rm -rf "$dest" "$build/$name.zip" "$build/Talvora-$version-setup-x64.exe"
mkdir -p "$dest/platforms" "$dest/styles" "$dest/imageformats"
cp "$build/bin/Talvora.exe" "$build/bin/Talvora_SetO.exe" "$build/bin/talvora-cli.exe" "$dest/"
cp -r "$root/data/language" "$root/data/Init" "$dest/"
rm -f "$dest/language/mysetup.ini"
cp "$qt/plugins/platforms/qwindows.dll" "$dest/platforms/"
cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$dest/styles/"
# The splash pictures are JPEG files.
cp "$qt/plugins/imageformats/qjpeg.dll" "$dest/imageformats/"

# Where imported DLLs may come from; anything found in none of them is the system's own.
gcc_dir=$(dirname "$($triple-g++-posix -print-file-name=libstdc++-6.dll)")
search=("$qt/bin" "$gcc_dir" "/usr/$triple/lib" "/usr/$triple/bin")
find_dll() {
    local d f
    for d in "${search[@]}"; do
        f=$(find "$d" -maxdepth 1 -iname "$1" -print -quit 2>/dev/null)
        if [ -n "$f" ]; then
            echo "$f"
            return 0
        fi
    done
    return 1
}
declare -A seen=()
queue=("$dest"/*.exe "$dest"/*/*.dll)
while [ ${#queue[@]} -gt 0 ]; do
    file=${queue[0]}
    queue=("${queue[@]:1}")
    while read -r dll; do
        key=${dll,,}
        [ -z "${seen[$key]:-}" ] || continue
        seen[$key]=1
        if found=$(find_dll "$dll"); then
            cp "$found" "$dest/"
            queue+=("$dest/$(basename "$found")")
        fi
    done < <($triple-objdump -p "$file" | awk '/DLL Name:/ {print $3}')
done
$triple-strip --strip-unneeded "$dest"/*.exe "$dest"/*.dll "$dest"/*/*.dll

# The portable zip: the folder as it is, its setup file then kept beside the programs.
(cd "$build" && rm -f "$name.zip" && zip -qr -X "$name.zip" "$name")

# The installer's file lists: every file in, and on uninstall exactly those out, folders
# only when empty.
files=$build/installer-files.nsh
unfiles=$build/installer-unfiles.nsh
: >"$files"
: >"$unfiles"
(cd "$dest" && find . -type d | sort) | while read -r d; do
    rel=${d#./}
    [ "$d" = . ] && rel=
    win=${rel//\//\\}
    echo "SetOutPath \"\$INSTDIR${win:+\\$win}\"" >>"$files"
    (cd "$dest" && find "$d" -maxdepth 1 -type f | sort) | while read -r f; do
        fw=${f#./}
        echo "File \"$dest/$fw\"" >>"$files"
        echo "Delete \"\$INSTDIR\\${fw//\//\\}\"" >>"$unfiles"
    done
done
echo "SetOutPath \"\$INSTDIR\"" >>"$files"
(cd "$dest" && find . -mindepth 1 -type d | sort -r) | while read -r d; do
    rel=${d#./}
    echo "RMDir \"\$INSTDIR\\${rel//\//\\}\"" >>"$unfiles"
done
makensis -V2 -DVERSION="$version" -DOUTFILE="$build/Talvora-$version-setup-x64.exe" \
    -DFILES="$files" -DUNFILES="$unfiles" -DICON="$ico_dir/talvora.ico" "$here/talvora.nsi"
echo "$dest"
