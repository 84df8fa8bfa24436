# Shared by the README's commands: installs what the build needs when it is missing, and
# configures and builds the tree. Source it; it defines marldex_setup and marldex_fuzz_setup.

marldex_top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
marldex_build=${MARLDEX_BUILD_DIR:-$marldex_top/build}

# Debian packages the build, the tests and the demo need; the last three give the tests a
# PostgreSQL server of their own and the ODBC driver that reaches it from Wine.
marldex_packages=(cmake make util-linux wine wine64 fonts-wine g++-mingw-w64-x86-64-posix
                  binutils-mingw-w64-x86-64 googletest xvfb xauth imagemagick locales
                  postgresql unixodbc odbc-postgresql
                  g++-mingw-w64-i686-posix binutils-mingw-w64-i686 zip unzip)

# Wine's 32-bit side and 32-bit ODBC, for the 32-bit build's package and tests.
marldex_i386_packages=(wine32:i386 libodbc2:i386 odbc-postgresql:i386)

# The native fuzz targets' compiler; libFuzzer comes with the compiler-rt package.
marldex_fuzz_packages=(clang libclang-rt-14-dev)

# Installs those of the named Debian packages that are missing, when run as root.
marldex_install_packages() {
    local missing=() package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "missing Debian packages: ${missing[*]}; install them as root with apt-get" >&2
        return 1
    fi
    echo "installing: ${missing[*]}"
    apt-get update -q
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# Installs Wine's 32-bit side when it is missing (cmake/wine-run then makes every prefix
# made before it anew, since such a prefix starts no program at all afterwards).
marldex_install_i386() {
    if [ "$(id -u)" -eq 0 ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
        dpkg --add-architecture i386
    fi
    marldex_install_packages "${marldex_i386_packages[@]}"
}

marldex_setup() {
    local packages=("${marldex_packages[@]}")
    # The SQLite sources come from the npm registry; any npm will do.
    command -v npm >/dev/null 2>&1 || packages+=(npm)
    marldex_install_packages "${packages[@]}" || return 1
    marldex_install_i386 || return 1
    # Configured on every run, which costs little when nothing changed: a configure that
    # failed leaves a cache but no build system, and only configuring again mends that.
    # The generator and build type are chosen once, by the first configure.
    local configure=(cmake -S "$marldex_top" -B "$marldex_build")
    [ -f "$marldex_build/CMakeCache.txt" ] || configure+=(-G "Unix Makefiles" -DCMAKE_BUILD_TYPE=RelWithDebInfo)
    "${configure[@]}" || return 1
    cmake --build "$marldex_build" -j "$(nproc)" || return 1
}

# The 32-bit tree, build/win32: the same sources built by the i686 compiler, only what its
# package and the store's and the browser's tests need.
marldex_build32=$marldex_build/win32

marldex_setup32() {
    local configure=(cmake -S "$marldex_top" -B "$marldex_build32")
    [ -f "$marldex_build32/CMakeCache.txt" ] ||
        configure+=(-G "Unix Makefiles" -DCMAKE_BUILD_TYPE=RelWithDebInfo
                    -DCMAKE_TOOLCHAIN_FILE="$marldex_top/cmake/mingw-w64-i686.cmake"
                    -DMARLDEX_TESTS="dirstore;browser" -DMARLDEX_BENCH=OFF)
    "${configure[@]}" >/dev/null || return 1
    cmake --build "$marldex_build32" -j "$(nproc)" || return 1
}

# The fuzz targets, built natively by clang into build/fuzz, apart from the MinGW build.
marldex_fuzz_build=$marldex_build/fuzz

marldex_fuzz_setup() {
    marldex_install_packages "${marldex_fuzz_packages[@]}" || return 1
    # Configured on every run, as the main build is.
    local configure=(cmake -S "$marldex_top/fuzz" -B "$marldex_fuzz_build")
    [ -f "$marldex_fuzz_build/CMakeCache.txt" ] || configure+=(-G "Unix Makefiles" -DCMAKE_CXX_COMPILER=clang++)
    "${configure[@]}" >/dev/null || return 1
    cmake --build "$marldex_fuzz_build" -j "$(nproc)" || return 1
}
