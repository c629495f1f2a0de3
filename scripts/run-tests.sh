#!/usr/bin/env bash
# Installs what Tarnwell needs, checks the formatting, builds everything and
# runs every test: a release build (the editor's gallery drawn, unit tests,
# the VST3 host test, the benchmarks compiled), then the unit tests again with AddressSanitizer, UndefinedBehaviorSanitizer
# and JUCE's debug assertions live, the core and real-time tests with
# ThreadSanitizer, then the Windows build under Wine.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

"$root/scripts/install-deps.sh"
"$root/scripts/check-format.sh"

# run_ctest BUILD_DIR [ctest options...]
run_ctest() {
    local dir="$1"; shift
    xvfb-run -a -s "-screen 0 1920x1080x24" \
        ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 600 "$@"
}

configure "$root/build/release" -DCMAKE_BUILD_TYPE=Release -DTARNWELL_BUILD_TESTS=ON
cmake --build "$root/build/release" -j "$jobs"
# The editor's gallery, for a person to look at; drawn first, so the pictures
# are there to look at when a test fails.
xvfb-run -a -s "-screen 0 1920x1080x24" "$root/build/release/tests/editor_gallery"
run_ctest "$root/build/release"

configure "$root/build/sanitize" -DCMAKE_BUILD_TYPE=Debug -DTARNWELL_SANITIZE=ON -DTARNWELL_BUILD_TESTS=ON
cmake --build "$root/build/sanitize" --target unit_tests -j "$jobs"
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" \
LSAN_OPTIONS="suppressions=$root/tests/support/lsan.supp:print_suppressions=0" \
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    run_ctest "$root/build/sanitize" -L unit

# The audio thread against the message and host threads: ThreadSanitizer on
# the core and real-time test programs only.
configure "$root/build/tsan" -DCMAKE_BUILD_TYPE=Debug -DTARNWELL_SANITIZE_THREADS=ON -DTARNWELL_BUILD_TESTS=ON
cmake --build "$root/build/tsan" --target core_tests realtime_tests -j "$jobs"
for program in core_tests realtime_tests; do
    log="$root/build/tsan/$program.log"
    TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1" \
        xvfb-run -a -s "-screen 0 1920x1080x24" "$root/build/tsan/tests/$program" 2>&1 | tee "$log"
    if grep -qE "JUCE Assertion failure|Leaked objects detected|WARNING: ThreadSanitizer" "$log"; then
        echo "$program: assertion, leak or data race reported" >&2
        exit 1
    fi
done

"$root/scripts/run-windows-tests.sh"
