# The build trees the checks use, each configured in one place. Sourced, not run.
#
#   build       gcc, warnings as errors, Release as users get it (no debug information,
#               which took a fifth of the tree's compile time): every program and every
#               suite (the benchmarks by their target, `benchmarks`). The product's sources
#               compile one by one here (VELTRUM_UNITY=OFF) and without precompiled
#               headers, so a missing include cannot hide behind a batch-mate or a
#               precompiled header that has it; the suites compile in batches, over
#               headers precompiled once for all of them (VELTRUM_PCH_TESTS). For a
#               debugger, add -DCMAKE_BUILD_TYPE=RelWithDebInfo.
#   build-san   clang with AddressSanitizer, UndefinedBehaviorSanitizer and the fuzzer's
#               coverage: the suites that decode untrusted bytes (none of them links the
#               window) and the libFuzzer targets share its objects, so the decoders are
#               compiled once for both.
#   build-tsan  gcc with ThreadSanitizer: the suites whose threads share values.
# Ninja follows the machine's cores (its default), so a 2-core machine is not oversubscribed.
# The other trees, like the user's build, compile the product libraries in unity batches
# (VELTRUM_UNITY, on by default); the ThreadSanitizer tree builds the window so, which
# holds that two of its sources can share a batch. Pass -DVELTRUM_UNITY=OFF for one-file
# rebuilds while working on a library.

# configure_test_tree [cmake options...]
configure_test_tree() {
  scripts/build.sh build -DCMAKE_BUILD_TYPE=Release -DVELTRUM_WERROR=ON -DVELTRUM_UNITY=OFF -DVELTRUM_UNITY_TESTS=ON \
    -DVELTRUM_PCH_TESTS=ON "$@"
}

# configure_sanitizer_tree [cmake options...]
configure_sanitizer_tree() {
  # -O1 keeps the fuzzers quick and the build short; asserts stay on.
  # Precompiled headers take nearly half of a source's time here; the test tree, whose
  # product sources compile without, still fails on a missing include.
  scripts/build.sh build-san -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" -DVELTRUM_SANITIZE=ON -DVELTRUM_FUZZ=ON \
    -DVELTRUM_WERROR=OFF -DVELTRUM_UNITY_TESTS=ON -DVELTRUM_PCH=ON -DVELTRUM_PCH_TESTS=ON -DVELTRUM_BATCH_CHECK=ON "$@"
}

# configure_tsan_tree [cmake options...]   (the tree is $TSAN_TREE, default build-tsan)
configure_tsan_tree() {
  scripts/build.sh "${TSAN_TREE:-build-tsan}" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
    -DVELTRUM_TSAN=ON -DVELTRUM_WERROR=ON -DVELTRUM_UNITY_TESTS=ON "$@"
}
