# Sourced: wine's setting for the Windows tests, a prefix of their own in the toolchain cache
# (made on first use), no questions about wine's .NET and HTML engines, no debug chatter.
#   wine_env QT_PREFIX
wine_env() {
    local qt=$1 gcc_dir
    export WINEPREFIX=${TALVORA_WIN_CACHE:-$HOME/.cache/talvora-windows}/wine-prefix
    export WINEARCH=win64
    export WINEDEBUG=${WINEDEBUG:--all}
    export WINEDLLOVERRIDES="mscoree,mshtml="
    gcc_dir=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
    # The build tree's programs find Qt's and the compiler's DLLs and plug-ins here; the
    # release folder is run without them, so that a DLL or plug-in missing there shows.
    TALVORA_WINEPATH="Z:${qt//\//\\}\\bin;Z:${gcc_dir//\//\\};Z:\\usr\\x86_64-w64-mingw32\\lib"
    TALVORA_QT_PLUGIN_PATH=$qt/plugins
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        mkdir -p "$WINEPREFIX"
        wineboot -i >/dev/null 2>&1 || true
        wineserver -w
    fi
}
