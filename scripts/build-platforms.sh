#!/usr/bin/env bash
# Builds the plug-in for the platforms besides 64-bit Linux, each into
# build-<target>/, and checks what can be checked here:
#   scripts/build-platforms.sh [win64|win32|linux32|all]
#   win64    Windows x64 (MinGW-w64): entry points and imported DLLs, then renders
#            of the demo and the filter-and-chorus preset through both formats
#            under Wine, compared with the 64-bit Linux renders
#   win32    Windows x86 (MinGW-w64): the same checks, the renders under
#            32-bit Wine (wine32:i386; the i386 architecture is added to dpkg)
#   linux32  32-bit x86 Linux (-m32): the bundle's i686-linux link, then the
#            unit tests and the same renders on the bundle as shipped, run
#            under qemu-i386 when this machine cannot run 32-bit code itself
#            (or when NQ_LINUX32_QEMU=1)
#   all      all three (default)
# Release builds strip the plug-in binaries (their symbols stay in the build's
# Symbols folder); every target checks that and prints their sizes. The
# Windows targets also install into build-<target>/install, laid out as
# "Common Files/VST3" and "VST2" for copying onto Windows.
# Debian has no MinGW builds of libpng and libjpeg, which Debian's JUCE uses:
# they are built from Debian's own source packages into a cache folder
# (NQ_PLATFORM_CACHE, default ~/.cache/nq-vantor-platforms), which also holds
# the compiler cache of these builds, the Wine prefix and, for win32, a copy of
# JUCE's modules with cmake/platforms/juce-mingw-i686.patch applied.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

NQ_PLATFORM_CACHE="${NQ_PLATFORM_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/nq-vantor-platforms}"
NQ_PLATFORM_DIR="$NQ_ROOT/cmake/platforms"
NQ_PLATFORM_BUILD_TYPE="${NQ_PLATFORM_BUILD_TYPE:-Release}"
# The cross builds keep their own compiler cache, so they do not push the
# Linux build's out of the shared one.
NQ_PLATFORM_CCACHE_DIR="${NQ_PLATFORM_CCACHE_DIR:-$NQ_PLATFORM_CACHE/ccache}"

# Largest difference from the 64-bit Linux render, in steps of the 24-bit
# output file (4 LSB is -126 dBFS). The same code built by another compiler
# for another C runtime rounds a few library calls differently in the last
# bit; a real fault differs by orders more.
NQ_RENDER_TOLERANCE_LSB="${NQ_RENDER_TOLERANCE_LSB:-4}"

WIN_PACKAGES=(dpkg-dev binutils python3)
WIN64_PACKAGES=(g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine64 xvfb xauth)
WIN32_PACKAGES=(g++-mingw-w64-i686-posix libz-mingw-w64-dev wine32:i386 xvfb xauth)
LINUX32_I386_LIBS=(libc6-dev:i386 libfreetype-dev:i386 libfontconfig-dev:i386 libpng-dev:i386
                   libjpeg62-turbo-dev:i386 zlib1g-dev:i386 libasound2-dev:i386 libx11-dev:i386 libxdamage-dev:i386
                   libgtest-dev:i386)
LINUX32_PACKAGES=(g++-multilib qemu-user xvfb xauth python3)

usage()
{
    echo "usage: scripts/build-platforms.sh [win64|win32|linux32|all]" >&2
    exit 2
}

targets=()
case "${1:-all}" in
    win64|win32|linux32) targets=("$1") ;;
    all) targets=(win64 win32 linux32) ;;
    *) usage ;;
esac

section()
{
    echo
    echo "=== $* ==="
}

# ---------------------------------------------------------------- packages

nq_ensure_deb_src()
{
    if grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
        return 0
    fi
    local codename sudo=""
    codename="$(. /etc/os-release && echo "$VERSION_CODENAME")"
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    # Messages go to standard error: nq_debian_source's output is taken as a
    # folder name.
    echo "Adding Debian's source packages to apt's sources (for libpng and libjpeg)" >&2
    printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: %s %s-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
        "$codename" "$codename" | $sudo tee /etc/apt/sources.list.d/nq-vantor-deb-src.sources > /dev/null
    nq_apt_get update -qq
}

nq_ensure_i386()
{
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        local sudo=""
        [ "$(id -u)" -ne 0 ] && sudo="sudo"
        echo "Adding the i386 architecture to dpkg" >&2
        $sudo dpkg --add-architecture i386
        nq_apt_get update -qq
    fi
}

# ------------------------------------------------- libpng and libjpeg for MinGW

# Unpacks Debian's source package once into the cache; prints its folder.
nq_debian_source()
{
    local package="$1" src="$NQ_PLATFORM_CACHE/src"
    mkdir -p "$src"
    local dir
    dir="$(find "$src" -maxdepth 1 -mindepth 1 -type d -name "${2}-*" | sort | tail -n 1)"
    if [ -z "$dir" ]; then
        nq_ensure_deb_src
        (cd "$src" && apt-get source -qq "$package" > "$src/$package.log" 2>&1) ||
            { cat "$src/$package.log" >&2; return 1; }
        dir="$(find "$src" -maxdepth 1 -mindepth 1 -type d -name "${2}-*" | sort | tail -n 1)"
    fi
    echo "$dir"
}

# Static libpng and libjpeg for one MinGW target, built once into
# $NQ_PLATFORM_CACHE/<triple>.
nq_build_image_libs()
{
    local triple="$1" toolchain="$2"
    local prefix="$NQ_PLATFORM_CACHE/$triple"
    local stamp="$prefix/.image-libs-built"
    [ -f "$stamp" ] && return 0

    local png_src jpeg_src
    png_src="$(nq_debian_source libpng1.6 libpng1.6)"
    jpeg_src="$(nq_debian_source libjpeg-turbo libjpeg-turbo)"
    local work="$NQ_PLATFORM_CACHE/build-$triple"
    rm -rf "$work" && mkdir -p "$work"

    echo "Building static libjpeg-turbo and libpng for $triple (once; kept in $prefix)"
    cmake -S "$jpeg_src" -B "$work/jpeg" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_C_COMPILER_LAUNCHER=ccache \
        -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF \
        > "$work/jpeg.log" 2>&1 &&
        CCACHE_DIR="$NQ_PLATFORM_CCACHE_DIR" cmake --build "$work/jpeg" -j "$NQ_JOBS" >> "$work/jpeg.log" 2>&1 &&
        cmake --install "$work/jpeg" >> "$work/jpeg.log" 2>&1 ||
        { tail -n 40 "$work/jpeg.log" >&2; return 1; }
    # JUCE includes jpegint.h; libjpeg's own boolean typedef must also hold in
    # C++, where Windows' rpcndr.h declares it differently.
    cp "$jpeg_src/jpegint.h" "$prefix/include/"
    sed -i 's/^#ifndef __RPCNDR_H__\b/#if !defined(__RPCNDR_H__) || defined(__cplusplus)/' "$prefix/include/jconfig.h"
    grep -q 'defined(__cplusplus)' "$prefix/include/jconfig.h" ||
        { echo "jconfig.h has no boolean guard to widen" >&2; return 1; }

    cmake -S "$png_src" -B "$work/png" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_C_COMPILER_LAUNCHER=ccache \
        -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
        -DZLIB_LIBRARY="/usr/$triple/lib/libz.a" -DZLIB_INCLUDE_DIR="/usr/$triple/include" \
        > "$work/png.log" 2>&1 &&
        CCACHE_DIR="$NQ_PLATFORM_CCACHE_DIR" cmake --build "$work/png" -j "$NQ_JOBS" >> "$work/png.log" 2>&1 &&
        cmake --install "$work/png" >> "$work/png.log" 2>&1 ||
        { tail -n 40 "$work/png.log" >&2; return 1; }

    touch "$stamp"
}

# A copy of Debian's JUCE modules with the MinGW i686 patch, redone when the
# patch changes.
nq_patched_juce_modules()
{
    local patch="$NQ_PLATFORM_DIR/juce-mingw-i686.patch"
    local dir="$NQ_PLATFORM_CACHE/juce-modules-mingw-i686"
    local sum
    sum="$(sha256sum "$patch" | cut -d' ' -f1)"
    if [ "$(cat "$dir/.patch-sha256" 2>/dev/null)" != "$sum" ]; then
        rm -rf "$dir" && mkdir -p "$dir"
        cp -a /usr/share/juce/modules/. "$dir/"
        patch -d "$dir" -p1 --quiet < "$patch"
        echo "$sum" > "$dir/.patch-sha256"
    fi
    echo "$dir"
}

# ------------------------------------------------------------------ building

nq_cross_build()
{
    local target="$1" toolchain="$2"
    shift 2
    local build="$NQ_ROOT/build-$target"
    cmake -S "$NQ_ROOT" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE="$NQ_PLATFORM_BUILD_TYPE" \
        -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache "$@" > "$build.configure.log" 2>&1 ||
        { cat "$build.configure.log" >&2; return 1; }
    rm -f "$build.configure.log"
    CCACHE_DIR="$NQ_PLATFORM_CCACHE_DIR" cmake --build "$build" -j "$NQ_JOBS"
}

# ------------------------------------------------------------------ checking

# Imported DLLs that every Windows has.
WINDOWS_SYSTEM_DLLS="advapi32 comctl32 comdlg32 crypt32 dwmapi gdi32 imm32 kernel32 msvcrt ole32 oleaut32
    opengl32 rpcrt4 dxgi d2d1 dwrite d3d11 setupapi shell32 shlwapi user32 uxtheme version winmm wininet ws2_32 wsock32 iphlpapi
    netapi32 winhttp dbghelp"

# Checks that a DLL exports exactly the given entry points (as plain names)
# and imports nothing but Windows system DLLs.
nq_check_windows_dll()
{
    local objdump="$1" dll="$2"
    shift 2
    [ -f "$dll" ] || { echo "FAILED: $dll was not built"; return 1; }
    local dump exports imports bad=0
    dump="$("$objdump" -p "$dll")"
    exports="$(awk '/^\[Ordinal\/Name Pointer\] Table/{t=1; next} t && /^[ \t]*\[/{print $NF; next} t{t=0}' <<< "$dump" | sort | tr '\n' ' ')"
    imports="$(awk '/DLL Name:/{print tolower($3)}' <<< "$dump" | sort -u | tr '\n' ' ')"
    echo "$(basename "$dll"): exports: $exports"
    echo "$(basename "$dll"): imports: $imports"

    local expected
    for expected in "$@"; do
        grep -qw -- "$expected" <<< "$exports" || { echo "FAILED: $expected is not exported"; bad=1; }
    done
    if grep -q '@' <<< "$exports"; then
        echo "FAILED: decorated (@N) export names"
        bad=1
    fi
    local dll_name
    for dll_name in $imports; do
        grep -qw -- "${dll_name%.dll}" <<< "$WINDOWS_SYSTEM_DLLS" ||
            { echo "FAILED: imports $dll_name, which Windows does not ship"; bad=1; }
    done
    return $bad
}

# Renders through both formats of a Windows build with its own nq-render.exe
# under Wine (the given loader, in a Wine prefix of the target's own) and
# compares them with the 64-bit Linux renders.
nq_windows_renders()
{
    local target="$1" arch_folder="$2" loader="$3"
    section "$target: renders under Wine compared with 64-bit Linux (tolerance $NQ_RENDER_TOLERANCE_LSB LSB at 24 bits)"
    nq_reference_renders
    local build="$NQ_ROOT/build-$target"
    local artefacts="NQVantor_artefacts/$NQ_PLATFORM_BUILD_TYPE"
    local out="$build/platform-renders"
    mkdir -p "$out"
    export WINEPREFIX="$NQ_PLATFORM_CACHE/wine-$target" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    [ "$target" = win32 ] && export WINEARCH=win32
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        echo "Setting up the Wine prefix $WINEPREFIX (once)"
        xvfb-run -a "$loader" wineboot -i > /dev/null 2>&1
    fi
    # Relative paths: Wine maps the working folder to a Windows path itself.
    # JUCE 7.0.5's VST3 host on Windows loads the path it is given as the DLL,
    # so it gets the one inside the bundle.
    (cd "$build" && nq_run_renders platform-renders "$artefacts/VST3/NQ-Vantor.vst3/Contents/$arch_folder/NQ-Vantor.vst3" \
        "$artefacts/VST/NQ-Vantor.dll" \
        xvfb-run -a "$loader" "tools/render/nq_render_artefacts/$NQ_PLATFORM_BUILD_TYPE/nq-render.exe")
    nq_compare_renders "$target (Wine)" "$out"
    unset WINEARCH
}

# The install folder to copy onto Windows: the bundle in "Common Files/VST3",
# the VST2 DLL in "VST2", nothing else.
nq_check_windows_install()
{
    local target="$1" arch_folder="$2"
    local install="$NQ_ROOT/build-$target/install"
    rm -rf "$install"
    cmake --install "$NQ_ROOT/build-$target" --prefix "$install" > /dev/null
    local files expected
    files="$(cd "$install" && find . -type f | LC_ALL=C sort | tr '\n' ' ')"
    expected="./Common Files/VST3/NQ-Vantor.vst3/Contents/$arch_folder/NQ-Vantor.vst3 ./VST2/NQ-Vantor.dll "
    if [ "$files" != "$expected" ]; then
        echo "FAILED: $install holds: $files (expected: $expected)"
        return 1
    fi
    echo "$target: installs into $install as Common Files/VST3/NQ-Vantor.vst3 and VST2/NQ-Vantor.dll"
}

nq_check_windows_binaries()
{
    local target="$1" triple="$2"
    local artefacts="$NQ_ROOT/build-$target/NQVantor_artefacts/$NQ_PLATFORM_BUILD_TYPE"
    local arch_folder="x86_64-win"
    [ "$triple" = i686-w64-mingw32 ] && arch_folder="x86-win"

    local vst3="$artefacts/VST3/NQ-Vantor.vst3/Contents/$arch_folder/NQ-Vantor.vst3"
    section "$target: entry points, imports and sizes"
    nq_check_windows_dll "$triple-objdump" "$vst3" GetPluginFactory &&
        nq_check_windows_dll "$triple-objdump" "$artefacts/VST/NQ-Vantor.dll" VSTPluginMain &&
        nq_check_stripped "$target" "$triple-objdump" "$artefacts/Symbols" "$vst3" "$artefacts/VST/NQ-Vantor.dll"
}

# The 32-bit bundle holds the binary under the VST3 name (i386-linux) and a
# relative link named after what `uname -m` says on most 32-bit systems.
nq_check_linux32_bundle()
{
    local contents="$1/Contents"
    [ -f "$contents/i386-linux/NQ-Vantor.so" ] || { echo "FAILED: $contents/i386-linux/NQ-Vantor.so was not built"; return 1; }
    [ "$(readlink "$contents/i686-linux" 2>/dev/null)" = i386-linux ] ||
        { echo "FAILED: $contents/i686-linux is not a relative link to i386-linux"; return 1; }
    echo "linux32: bundle holds i386-linux/NQ-Vantor.so and the link i686-linux -> i386-linux"
}

# Checks that each shipped binary was stripped by the release build (it then
# carries a debug link to its symbols in the build's Symbols folder) and prints
# its size and that of its symbols.
nq_check_stripped()
{
    local label="$1" objdump="$2" symbols="$3" bad=0 binary
    shift 3
    for binary in "$@"; do
        local name size debug
        name="$(basename "$binary")"
        size="$(stat -c %s "$binary")"
        debug="$symbols/$name.debug"
        if ! "$objdump" -h "$binary" | grep -qw .gnu_debuglink || [ ! -f "$debug" ]; then
            echo "FAILED: $name is not stripped, or its symbols are not in $symbols"
            bad=1
            continue
        fi
        echo "$label: $name: $(awk -v b="$size" 'BEGIN { printf "%.2f MB (%d bytes)", b / 1e6, b }') stripped;" \
            "symbols $(awk -v b="$(stat -c %s "$debug")" 'BEGIN { printf "%.2f MB", b / 1e6 }') in Symbols/"
    done
    return $bad
}

# The 64-bit Linux renders every other build is compared with.
nq_reference_renders()
{
    [ -n "${NQ_REFERENCE_DIR:-}" ] && return 0
    section "64-bit Linux reference renders"
    nq_install_packages "${NQ_BUILD_PACKAGES[@]}" libgtest-dev
    nq_configure -DNQ_BUILD_TOOLS=ON > /dev/null
    cmake --build "$NQ_BUILD" --target NQVantor_VST3 NQVantor_VST nq_render -j "$NQ_JOBS"
    NQ_REFERENCE_DIR="$NQ_BUILD/platform-renders"
    mkdir -p "$NQ_REFERENCE_DIR"
    local render="$NQ_BUILD/tools/render/nq_render_artefacts/${NQ_BUILD_TYPE:-RelWithDebInfo}/nq-render"
    nq_plugin_binaries
    nq_run_renders "$NQ_REFERENCE_DIR" "$NQ_VST3_BUNDLE" "$NQ_VST2_LIBRARY" "$render"
}

# The four renders (demo and filter-and-chorus preset, VST3 and VST2) into a
# folder. The last arguments are the command that runs the render tool.
nq_run_renders()
{
    local out="$1" vst3="$2" vst2="$3"
    shift 3
    local preset="$NQ_ROOT/resources/presets/FilterChorusDemo.nqvntr"
    local format plugin log
    for format in vst3 vst2; do
        plugin="$vst3"
        [ $format = vst2 ] && plugin="$vst2"
        log="$out/render-$format.log"
        "$@" --format $format --plugin "$plugin" --out "$out/demo-$format.wav" > "$log" 2>&1 &&
            "$@" --format $format --plugin "$plugin" --preset "$preset" \
                --out "$out/filter-chorus-$format.wav" >> "$log" 2>&1 ||
            { cat "$log"; echo "FAILED: rendering through the $format binary"; return 1; }
    done
}

# Compares a folder of renders with the 64-bit Linux ones.
nq_compare_renders()
{
    local label="$1" dir="$2" bad=0 name
    for name in demo-vst3 demo-vst2 filter-chorus-vst3 filter-chorus-vst2; do
        python3 "$NQ_ROOT/scripts/platforms/compare-renders.py" "$NQ_REFERENCE_DIR/$name.wav" "$dir/$name.wav" \
            "$NQ_RENDER_TOLERANCE_LSB" "$label $name" || bad=1
    done
    return $bad
}

# Runs the unit-test binary (the last arguments, with what starts it) in
# NQ_JOBS processes through gtest's sharding, under one X server: under qemu
# the suite takes hours in one process. The tests already run side by side
# under ctest -j. Every test goes to <folder>/unit-tests-<n>.log, which shows
# how far a shard got; failures and the counts are printed here.
nq_run_test_shards()
{
    local folder="$1"
    shift
    rm -f "$folder"/unit-tests-*.log
    local status=0
    GTEST_TOTAL_SHARDS="$NQ_JOBS" xvfb-run -a bash -c '
        folder="$1"; shift
        pids=()
        for ((n = 0; n < GTEST_TOTAL_SHARDS; n++)); do
            GTEST_SHARD_INDEX=$n "$@" > "$folder/unit-tests-$n.log" 2>&1 &
            pids+=($!)
        done
        failed=0
        for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
        exit $failed' nq-test-shards "$folder" "$@" || status=$?
    grep -h -E '^\[  FAILED  \] [^ ]+ \([0-9]+ ms\)|Failure$' "$folder"/unit-tests-*.log || true
    awk '/^\[==========\] [0-9]+ tests? from .* ran/ { ran += $2 } /^\[  PASSED  \] [0-9]+ test/ { passed += $4 }
         END { printf "%d tests ran in %d processes, %d passed\n", ran, ARGC - 1, passed }' "$folder"/unit-tests-*.log
    return $status
}

# ------------------------------------------------------------------ targets

build_win64()
{
    local triple=x86_64-w64-mingw32 toolchain="$NQ_PLATFORM_DIR/mingw-w64-x86_64.cmake"
    section "win64: Windows x64 VST3 and VST2 (MinGW-w64)"
    nq_install_packages "${NQ_BUILD_PACKAGES[@]}" "${WIN_PACKAGES[@]}" "${WIN64_PACKAGES[@]}"
    nq_build_image_libs $triple "$toolchain"
    nq_cross_build win64 "$toolchain" -DNQ_PLATFORM_PREFIX="$NQ_PLATFORM_CACHE/$triple" \
        -DNQ_BUILD_TESTS=OFF -DNQ_BUILD_TOOLS=ON
    nq_check_windows_binaries win64 $triple

    nq_check_windows_install win64 x86_64-win
    nq_windows_renders win64 x86_64-win /usr/lib/wine/wine64
}

build_win32()
{
    local triple=i686-w64-mingw32 toolchain="$NQ_PLATFORM_DIR/mingw-w64-i686.cmake"
    section "win32: Windows x86 VST3 and VST2 (MinGW-w64)"
    # 32-bit Wine is an i386 package.
    nq_ensure_i386
    nq_install_packages "${NQ_BUILD_PACKAGES[@]}" "${WIN_PACKAGES[@]}" "${WIN32_PACKAGES[@]}"
    nq_build_image_libs $triple "$toolchain"
    local modules
    modules="$(nq_patched_juce_modules)"
    nq_cross_build win32 "$toolchain" -DNQ_PLATFORM_PREFIX="$NQ_PLATFORM_CACHE/$triple" \
        -DNQ_JUCE_MODULES_DIR="$modules" -DNQ_BUILD_TESTS=OFF -DNQ_BUILD_TOOLS=ON
    nq_check_windows_binaries win32 $triple
    nq_check_windows_install win32 x86-win
    nq_windows_renders win32 x86-win /usr/lib/wine/wine
}

build_linux32()
{
    section "linux32: 32-bit x86 Linux VST3 and VST2 (-m32)"
    nq_ensure_i386
    nq_install_packages "${NQ_BUILD_PACKAGES[@]}" "${LINUX32_PACKAGES[@]}" "${LINUX32_I386_LIBS[@]}"
    nq_cross_build linux32 "$NQ_PLATFORM_DIR/linux-i386.cmake" -DNQ_BUILD_TESTS=ON -DNQ_BUILD_TOOLS=ON

    local build="$NQ_ROOT/build-linux32"
    local artefacts="$build/NQVantor_artefacts/$NQ_PLATFORM_BUILD_TYPE"
    local bundle="$artefacts/VST3/NQ-Vantor.vst3"
    local render="$build/tools/render/nq_render_artefacts/$NQ_PLATFORM_BUILD_TYPE/nq-render"
    nq_check_linux32_bundle "$bundle" || return 1
    nq_check_stripped linux32 objdump "$artefacts/Symbols" "$bundle/Contents/i386-linux/NQ-Vantor.so" \
        "$artefacts/VST/libNQ-Vantor.so"

    # JUCE 7.0.5's VST3 host looks in the bundle for the folder named after
    # `uname -m`. A 32-bit process sees i686 under qemu-i386 and under
    # `setarch i686` (on a 64-bit kernel it would see x86_64), so everything
    # below loads the bundle as shipped, through its i686-linux link.
    # NQ_LINUX32_QEMU=1 runs it under qemu-i386 even where the machine runs
    # 32-bit code itself, to check the emulated path (slower, other timing).
    local run=(setarch i686)
    if [ "${NQ_LINUX32_QEMU:-0}" = 1 ] || ! setarch i686 "$render" --help > /dev/null 2>&1; then
        if [ "${NQ_LINUX32_QEMU:-0}" = 1 ]; then
            echo "NQ_LINUX32_QEMU=1: running the 32-bit code under qemu-i386"
        else
            echo "This machine does not run 32-bit x86 code itself: running it under qemu-i386"
        fi
        run=(qemu-i386)
        # Without binfmt_misc a 32-bit program under qemu cannot start another
        # one itself: the tests that run the render tool start it through qemu.
        export NQ_TEST_EMULATOR=qemu-i386
    fi

    section "linux32: unit tests in $NQ_JOBS processes (each test in $build/unit-tests-<n>.log)"
    local started=$SECONDS
    nq_run_test_shards "$build" "${run[@]}" "$build/tests/nq_tests" ||
        { echo "FAILED: linux32 unit tests (after $((SECONDS - started)) s)"; return 1; }
    echo "linux32: unit tests passed in $((SECONDS - started)) s"

    section "linux32: renders compared with 64-bit Linux (tolerance $NQ_RENDER_TOLERANCE_LSB LSB at 24 bits)"
    nq_reference_renders
    local out="$build/platform-renders"
    mkdir -p "$out"
    nq_run_renders "$out" "$bundle" "$artefacts/VST/libNQ-Vantor.so" "${run[@]}" "$render"
    nq_compare_renders "linux32" "$out"
}

passed=()
for target in "${targets[@]}"; do
    started=$SECONDS
    "build_$target"
    passed+=("$target ($((SECONDS - started)) s)")
done
echo
echo "Platform builds passed: ${passed[*]}"
