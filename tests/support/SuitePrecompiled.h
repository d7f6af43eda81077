// The headers most suites include, precompiled once for all of them where
// VELTRUM_PCH_TESTS is on (cmake/Veltrum.cmake): the test framework and the standard
// library; SuitePrecompiledQt.h adds Qt's for the suites with widgets. The product's
// sources never take them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>
