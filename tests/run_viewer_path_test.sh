#!/bin/sh
# Usage: run_viewer_path_test.sh RUN_VIEWER BUILD_DIR BUILT_PROGRAM
# The program run-viewer starts, taken from its last line relative to its build
# folder, must be the program CMake builds, relative to the build folder.
set -eu
script=$1 build=$2 built=$3
runs=$(sed -n 's|^exec "\$top/build/\([^"]*\)".*|\1|p' "$script")
expected=${built#"$build"/}
if [ -z "$runs" ]; then
    echo "run-viewer has no exec line of the form exec \"\$top/build/...\"" >&2
    exit 1
fi
if [ "$runs" != "$expected" ]; then
    echo "run-viewer runs build/$runs, but the viewer is built as build/$expected" >&2
    exit 1
fi
echo "run-viewer runs build/$runs"
