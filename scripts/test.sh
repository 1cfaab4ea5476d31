#!/usr/bin/env bash
# Builds everything and runs every test: a Release build with the data files, the desktop files
# and the Debian package checked as a player would meet them and built again identically, then the unit tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer, once more built with clang, and the fuzz
# targets over their seeds.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
JOBS=$(nproc 2>/dev/null || echo 2)

scripts/install-deps.sh

echo "== Release build"
cmake -S "$ROOT" -B "$ROOT/build" -DCMAKE_BUILD_TYPE=Release -DKT_WERROR=ON
cmake --build "$ROOT/build" -j"$JOBS"
echo "== Tests (Release)"
(cd "$ROOT/build" && ctest --output-on-failure)

echo "== Desktop entry, AppStream data, Debian package"
desktop-file-validate "$ROOT"/packaging/*.desktop
appstreamcli validate --no-net "$ROOT"/build/packaging/*.metainfo.xml
rm -rf "$ROOT/build/package"
(cd "$ROOT/build" && cpack -G DEB)
DEB=$(ls "$ROOT"/build/package/kestor-tomavind_*.deb)
lintian --pedantic --info --fail-on error,warning,info,pedantic "$DEB"
scripts/check-package.sh "$DEB"

# The same commit built again in another folder (without tests and benchmarks, which the
# package does not hold) gives the same package, byte for byte.
echo "== Reproducible package"
cmake -S "$ROOT" -B "$ROOT/build-repro" -DCMAKE_BUILD_TYPE=Release -DKT_WERROR=ON \
  -DKT_BUILD_TESTS=OFF -DKT_BUILD_BENCH=OFF
cmake --build "$ROOT/build-repro" -j"$JOBS"
rm -rf "$ROOT/build-repro/package"
(cd "$ROOT/build-repro" && cpack -G DEB)
DEB2=$(ls "$ROOT"/build-repro/package/kestor-tomavind_*.deb)
if ! cmp "$DEB" "$DEB2"; then
  diff <(dpkg-deb -c "$DEB") <(dpkg-deb -c "$DEB2") || true
  diff <(dpkg-deb --ctrl-tarfile "$DEB" | tar -xO ./md5sums) \
       <(dpkg-deb --ctrl-tarfile "$DEB2" | tar -xO ./md5sums) || true
  echo "test: two builds of one commit gave different packages" >&2
  exit 1
fi
echo "test: the package built in build/ and build-repro/ is identical: $(sha256sum <"$DEB" | cut -c1-16)"

echo "== Sanitizer build (ASan + UBSan)"
cmake -S "$ROOT" -B "$ROOT/build-asan" -DCMAKE_BUILD_TYPE=Debug -DKT_WERROR=ON -DKT_SANITIZE=ON \
  -DKT_BUILD_ASSETS=OFF -DKT_BUILD_GAME=OFF -DKT_BUILD_BENCH=OFF -DKT_DATA_DIR="$ROOT/build"
cmake --build "$ROOT/build-asan" -j"$JOBS" --target kt_tests kestor-headless
echo "== Tests (ASan + UBSan)"
(cd "$ROOT/build-asan" && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure)

# A second compiler keeps the code to the language rather than to what one compiler lets by.
echo "== Clang build"
cmake -S "$ROOT" -B "$ROOT/build-clang" -DCMAKE_BUILD_TYPE=Release -DKT_WERROR=ON -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DKT_BUILD_ASSETS=OFF -DKT_BUILD_GAME=OFF -DKT_BUILD_BENCH=OFF \
  -DKT_DATA_DIR="$ROOT/build"
cmake --build "$ROOT/build-clang" -j"$JOBS" --target kt_tests kestor-headless
echo "== Tests (clang)"
(cd "$ROOT/build-clang" && ctest --output-on-failure)

# The fuzzers themselves run for as long as one likes (tests/fuzz/README.md); here they only show
# that they still build and that their seeds and a short burst of mutations find nothing.
echo "== Fuzz targets (clang, ASan + UBSan)"
cmake -S "$ROOT" -B "$ROOT/build-fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKT_WERROR=ON -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DKT_SANITIZE=ON -DKT_FUZZ=ON -DKT_BUILD_ASSETS=OFF -DKT_BUILD_GAME=OFF \
  -DKT_BUILD_BENCH=OFF -DKT_DATA_DIR="$ROOT/build"
cmake --build "$ROOT/build-fuzz" -j"$JOBS" --target fuzz_level fuzz_files fuzz_replay
(cd "$ROOT/build-fuzz" && ctest --output-on-failure -R '^fuzz_')
