# Shared set-up for the project's scripts: installs what a fresh Debian 12
# machine lacks and configures one stable build folder (stable for ccache).
set -euo pipefail

# --help (or -h) as the first argument prints the calling script's usage (its
# leading comment) and stops before anything is installed or built.
case "${1:-}" in
    -h|--help)
        sed -n '2,${/^#/!q;s/^# \{0,1\}//p}' "${BASH_SOURCE[${#BASH_SOURCE[@]}-1]}"
        exit 0 ;;
esac

NQ_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
NQ_BUILD="${NQ_BUILD:-$NQ_ROOT/build}"
NQ_JOBS="${NQ_JOBS:-$(nproc)}"

export CCACHE_BASEDIR="$NQ_ROOT"
# Debug builds would otherwise hash the build folder's path, so a fresh clone
# in another folder (CI, a second worktree) would miss every cached object.
export CCACHE_NOHASHDIR=true
export CCACHE_SLOPPINESS=time_macros
# The Linux, benchmark and Windows builds together need more than ccache's
# usual 5 GB; a smaller cache evicts them between runs.
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-20G}"
export GSETTINGS_BACKEND=memory

# apt-get that waits for another installer (a second script, unattended
# upgrades) instead of failing at once on its lock. Its messages go to
# standard error, so that callers whose output is captured get none of them.
nq_apt_get()
{
    local sudo="" waited=0
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    while pgrep -x 'apt-get|apt|dpkg|unattended-upgr|aptitude' > /dev/null 2>&1 && [ $waited -lt 900 ]; do
        [ $waited -eq 0 ] && echo "Waiting for another package installer to finish" >&2
        sleep 5
        waited=$((waited + 5))
    done
    DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=900 "$@" >&2
}

nq_install_packages()
{
    local missing=()
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    echo "Installing: ${missing[*]}" >&2
    nq_apt_get update -qq
    nq_apt_get install -y -qq --no-install-recommends "${missing[@]}"
}

NQ_BUILD_PACKAGES=(build-essential cmake ninja-build pkgconf ccache juce-modules-source fst-dev libxdamage-dev)
NQ_TEST_PACKAGES=(libgtest-dev xvfb xauth)
NQ_BENCH_PACKAGES=(libbenchmark-dev)
# What the prebuilt plug-in validators need at run time (see ../shared/validators).
NQ_VALIDATOR_PACKAGES=(libasound2 libfreetype6 libpng16-16 libjpeg62-turbo libflac12 libogg0 libvorbis0a
                       libvorbisenc2 libvorbisfile3 libbrotli1 xvfb xauth)

nq_configure()
{
    cmake -S "$NQ_ROOT" -B "$NQ_BUILD" -G Ninja \
        -DCMAKE_BUILD_TYPE="${NQ_BUILD_TYPE:-RelWithDebInfo}" \
        -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
        "$@"
}

# The machine a measurement ran on, for the conditions the tools print: the
# processor, its cores, and those the run was pinned to (taskset).
nq_machine_conditions()
{
    local cpu
    cpu="$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)"
    if [ "$(nproc)" -lt "$(nproc --all)" ]; then
        echo "$cpu, $(nproc --all) cores, pinned to $(taskset -pc $$ | sed 's/.*: //') (taskset)"
    else
        echo "$cpu, $(nproc --all) cores"
    fi
}

# The built plug-in binaries of the build folder.
nq_plugin_binaries()
{
    local artefacts="$NQ_BUILD/NQVantor_artefacts/${NQ_BUILD_TYPE:-RelWithDebInfo}"
    NQ_VST3_BUNDLE="$artefacts/VST3/NQ-Vantor.vst3"
    NQ_VST2_LIBRARY="$artefacts/VST/libNQ-Vantor.so"
}
