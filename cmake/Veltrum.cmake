# Build helpers shared by every subsystem folder.

set(VELTRUM_WARNINGS -Wall -Wextra)
# The CI build (scripts/test.sh) turns warnings in our own code into errors; headers of
# other libraries come in as system headers and are not held to it.
option(VELTRUM_WERROR "Treat warnings in Veltrum's own code as errors" OFF)
if(VELTRUM_WERROR)
  list(APPEND VELTRUM_WARNINGS -Werror)
endif()

# veltrum_own_files(<out> <glob>)
# The files matching <glob> (*.h, *.cpp) in the current folder and in its sub-folders that
# build no library of their own, as full paths: what the folder's library holds.
function(veltrum_own_files out glob)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${glob})
  file(GLOB_RECURSE lists CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(list IN LISTS lists)
    get_filename_component(folder ${list} DIRECTORY)
    list(FILTER files EXCLUDE REGEX "^${folder}/")
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# veltrum_stage_headers(<target> <exposed detail headers...>)
# Each library shows the others only its public headers: the headers of its folder
# (and of sub-folders that build no library of their own) outside detail/ are linked
# into <build>/include/<target>, its PUBLIC include folder; the detail/ headers go to
# <build>/private/<target>, which only the library itself sees. Exposed detail headers
# (those a public header includes, named from the repository root) are staged public.
function(veltrum_stage_headers target)
  set(public_root ${PROJECT_BINARY_DIR}/include/${target})
  set(private_root ${PROJECT_BINARY_DIR}/private/${target})
  file(REMOVE_RECURSE ${public_root} ${private_root})
  file(MAKE_DIRECTORY ${public_root} ${private_root})
  veltrum_own_files(headers *.h)
  foreach(header IN LISTS headers)
    file(RELATIVE_PATH header ${PROJECT_SOURCE_DIR} ${header})
    if(header MATCHES "(^|/)detail/" AND NOT header IN_LIST ARGN)
      set(root ${private_root})
    else()
      set(root ${public_root})
    endif()
    get_filename_component(folder ${root}/${header} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${header} ${root}/${header} SYMBOLIC)
  endforeach()
  target_include_directories(${target}
    PUBLIC ${public_root} ${PROJECT_BINARY_DIR}/generated
    PRIVATE ${private_root})
endfunction()

# veltrum_header_library(<target> HEADERS <headers...> [DEPS <libs...>])
# A few headers of the current folder offered on their own, to libraries that must not
# link the folder's whole library: only the listed headers (named from this folder) are
# staged in the header library's include folder.
function(veltrum_header_library target)
  cmake_parse_arguments(ARG "" "" "HEADERS;DEPS" ${ARGN})
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  file(REMOVE_RECURSE ${root})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(header IN LISTS ARG_HEADERS)
    get_filename_component(staged_folder ${root}/${folder}/${header} DIRECTORY)
    file(MAKE_DIRECTORY ${staged_folder})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${header} ${root}/${folder}/${header} SYMBOLIC)
  endforeach()
  add_library(${target} INTERFACE)
  target_include_directories(${target} INTERFACE ${root})
  target_link_libraries(${target} INTERFACE ${ARG_DEPS})
endfunction()

# Precompiled headers (cmake/Precompiled.h) for the libraries of many sources: with clang
# they take the standard and Qt headers off nearly half of a source's compile time. The
# sanitizer tree turns them on; the test tree keeps without, so that a missing include
# fails there (and GCC's precompiled headers lose the quiet of system headers' warnings).
option(VELTRUM_PCH "Precompile the common standard and Qt headers of the larger libraries" OFF)
set(VELTRUM_PCH_MIN_SOURCES 6)

# The product libraries' sources compiled in merged batches: most of a source's compile
# time goes to the same standard, Qt and project headers, parsed once a batch instead of
# once a file. On by default, as the user's build compiles them, and in the sanitizer and
# ThreadSanitizer trees, whose suites run those objects; the test tree turns it off
# (scripts/trees.sh), so that a source missing an include fails there; off, a change to
# one source rebuilds that source alone.
option(VELTRUM_UNITY "Compile each library's sources in merged batches" ON)
set(VELTRUM_UNITY_BATCH_SIZE 12 CACHE STRING "Sources of a library merged into one batch")

# Two sources that define the same file-local name cannot share a batch. A tree that
# compiles only some libraries in batches (the sanitizer tree: those its suites and fuzz
# targets link) still holds the others to their batches with VELTRUM_BATCH_CHECK: each
# library gets <library>_batches, its batches as the user's build merges them, compiled
# for the compiler's checks alone (-fsyntax-only: no code, two fifths of the time), and
# veltrum_batch_check gathers those of the libraries the tree builds no other way into
# the target `batch_check`. So two sources that cannot share a batch fail in CI, not on
# the user's first build.
option(VELTRUM_BATCH_CHECK "Check the merged batches of the libraries this tree compiles no other way" OFF)
set_property(GLOBAL PROPERTY VELTRUM_LIBRARIES "")

# veltrum_library(<target> [DEPS <libs...>] [PRIVATE_DEPS <libs...>] [SOURCES <files...>]
#                 [EXPOSED <headers...>])
# DEPS are linked PUBLIC: the library and everything that links it may include them.
# PRIVATE_DEPS (system libraries and Qt modules only) serve the library's own sources.
# These are a library's only links: scripts/check-layers.sh refuses a
# target_link_libraries call on a library and checks both lists against the layers
# table in docs/ARCHITECTURE.md.
# Without SOURCES the library takes every .cpp file of its folder (not of sub-folders
# that build libraries of their own). Headers are included by their path from the
# repository root (#include "scan/NtfsFiles.h"); see veltrum_stage_headers for which
# ones other libraries see.
function(veltrum_library target)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS;SOURCES;EXPOSED" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(NOT ARG_SOURCES)
    # A folder whose code is still to come builds an empty library, so dependants link.
    set(ARG_SOURCES ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${target} STATIC ${ARG_SOURCES})
  veltrum_stage_headers(${target} ${ARG_EXPOSED})
  target_compile_options(${target} PRIVATE ${VELTRUM_WARNINGS})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS} Threads::Threads PRIVATE ${ARG_PRIVATE_DEPS})
  if(VELTRUM_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${VELTRUM_UNITY_BATCH_SIZE})
  endif()
  list(LENGTH ARG_SOURCES source_count)
  if(VELTRUM_PCH AND source_count GREATER_EQUAL VELTRUM_PCH_MIN_SOURCES)
    target_precompile_headers(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/Precompiled.h)
  endif()
  set_property(GLOBAL APPEND PROPERTY VELTRUM_LIBRARIES ${target})
  if(VELTRUM_BATCH_CHECK)
    # Made here, in the library's folder, so its sources' own properties hold as they do
    # for the library, and the library's options, include paths and macros (with those
    # its links lend) by reference, without building what it links.
    add_library(${target}_batches OBJECT EXCLUDE_FROM_ALL ${ARG_SOURCES})
    set_target_properties(${target}_batches PROPERTIES
      UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${VELTRUM_UNITY_BATCH_SIZE} AUTOMOC OFF)
    target_compile_options(${target}_batches PRIVATE -fsyntax-only $<TARGET_PROPERTY:${target},COMPILE_OPTIONS>)
    target_compile_definitions(${target}_batches PRIVATE $<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>)
    target_include_directories(${target}_batches PRIVATE $<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>)
  endif()
endfunction()

# veltrum_reached_targets(<out> <targets...>)
# The targets and every target they reach through their links (public or private) and
# their dependencies, Qt's imported ones included.
function(veltrum_reached_targets out)
  set(reached "")
  set(pending ${ARGN})
  while(pending)
    list(POP_FRONT pending current)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" current "${current}")
    if(current IN_LIST reached OR NOT TARGET ${current})
      continue()
    endif()
    list(APPEND reached ${current})
    foreach(property MANUALLY_ADDED_DEPENDENCIES LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(linked ${current} ${property})
      if(linked)
        list(APPEND pending ${linked})
      endif()
    endforeach()
  endwhile()
  set(${out} ${reached} PARENT_SCOPE)
endfunction()

# veltrum_batch_check(<targets...>)
# Adds to the target `batch_check` the batches (<library>_batches, VELTRUM_BATCH_CHECK) of
# every library that none of the targets reaches through its links or dependencies.
function(veltrum_batch_check)
  veltrum_reached_targets(reached ${ARGN})
  add_custom_target(batch_check)
  get_property(libraries GLOBAL PROPERTY VELTRUM_LIBRARIES)
  foreach(library IN LISTS libraries)
    if(NOT library IN_LIST reached)
      add_dependencies(batch_check ${library}_batches)
    endif()
  endforeach()
endfunction()

# The suites' sources compiled in batches of one object each: the headers and the test
# framework's templates are compiled once a batch instead of once a file, which more than
# halves the time the suites take to build. The checks' trees turn it on
# (scripts/trees.sh); off, a change to one test file rebuilds that file alone.
option(VELTRUM_UNITY_TESTS "Compile each suite's sources in merged batches" OFF)

# The headers the suites include (tests/support/SuitePrecompiled.h: the test framework's,
# the standard library's and, for the suites with widgets, Qt's), precompiled once for all
# suites in veltrum_suite_headers and veltrum_suite_headers_qt (tests/support/): each suite
# then parses only its own. The test and sanitizer trees turn it on (scripts/trees.sh).
# The product's sources never take it, so a source that forgets an include still fails in
# the test tree.
option(VELTRUM_PCH_TESTS "Precompile the test framework's, the standard and Qt's headers once for all suites" OFF)

# veltrum_suite_options(<target>)
# The options every suite is compiled with (and the suites' precompiled headers, which
# the compiler takes only where they were compiled alike).
function(veltrum_suite_options target)
  target_compile_options(${target} PRIVATE ${VELTRUM_WARNINGS})
  # The test code itself is compiled unoptimised: the time of the suites goes to the
  # libraries they test, which keep the build's optimisation, and optimising the test
  # code took a third of its compile time more.
  target_compile_options(${target} PRIVATE -O0)
  # GCC 12 at -O3 takes string concatenations, which test code is full of, for copies
  # that overlap (a known false report); the product's code keeps the warning.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
endfunction()

if(VELTRUM_TESTS AND NOT TARGET sanitized_tests)
  add_custom_target(sanitized_tests)
endif()

# veltrum_test_suite(<target> SOURCES <files...> [LIBS <libs...>] [LABELS <labels...>]
#                    [SANITIZE] [TIMEOUT <s>] [ENVIRONMENT <VAR=value...>])
# SANITIZE marks the suites of the decoders of untrusted bytes (file tables, volumes and
# dumps, CSV files, catalogues, settings, drag and tree streams, replies and desktop
# files): scripts/test.sh builds and runs those a second time under AddressSanitizer and
# UndefinedBehaviorSanitizer. In a sanitizer build only such suites are registered; a
# suite that merely links a decoder runs in the test tree alone.
function(veltrum_test_suite target)
  cmake_parse_arguments(ARG "SANITIZE" "TIMEOUT" "SOURCES;LIBS;LABELS;ENVIRONMENT" ${ARGN})
  if(VELTRUM_SANITIZE AND NOT ARG_SANITIZE)
    return()
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set(labels ${ARG_LABELS})
  if(ARG_SANITIZE)
    list(APPEND labels sanitize)
  endif()
  add_executable(${target} ${ARG_SOURCES} ${CMAKE_CURRENT_BINARY_DIR}/${target}_environment.cpp)
  if(VELTRUM_UNITY_TESTS)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
  endif()
  veltrum_suite_options(${target})
  if(VELTRUM_PCH_TESTS)
    # Only a suite that reaches Qt Widgets takes Qt's headers (SuitePrecompiledQt.h).
    veltrum_reached_targets(reached ${ARG_LIBS})
    if(Qt6::Widgets IN_LIST reached)
      target_precompile_headers(${target} REUSE_FROM veltrum_suite_headers_qt)
    else()
      target_precompile_headers(${target} REUSE_FROM veltrum_suite_headers)
    endif()
  endif()
  # Tests may reach a library's detail/ headers: they test the parts, not only the whole.
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} veltrum_test_support GTest::gtest_main GTest::gmock
                        Threads::Threads)
  target_compile_definitions(${target} PRIVATE
    VELTRUM_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
    VELTRUM_TEST_BINARY_DIR="${CMAKE_CURRENT_BINARY_DIR}")
  # The suite's environment is compiled into it (set before main), so the binary
  # behaves the same under ctest, by hand and in a debugger.
  set(environment_source ${CMAKE_CURRENT_BINARY_DIR}/${target}_environment.cpp)
  set(environment_code "#include <cstdlib>\nnamespace {\nconst bool kEnvironmentSet = [] {\n")
  string(APPEND environment_code "  setenv(\"QT_QPA_PLATFORM\", \"offscreen\", 0);\n")
  # The records of the program's own work (platform/WorkRecords.h) stay with the suite,
  # never in the user's state folder.
  string(APPEND environment_code "  setenv(\"XDG_STATE_HOME\", \"${CMAKE_CURRENT_BINARY_DIR}/${target}-state\", 1);\n")
  foreach(assignment IN LISTS ARG_ENVIRONMENT)
    string(FIND "${assignment}" "=" equals)
    string(SUBSTRING "${assignment}" 0 ${equals} name)
    math(EXPR value_start "${equals} + 1")
    string(SUBSTRING "${assignment}" ${value_start} -1 value)
    string(APPEND environment_code "  setenv(\"${name}\", \"${value}\", 1);\n")
  endforeach()
  string(APPEND environment_code "  return true;\n}();\n}  // namespace\n")
  file(CONFIGURE OUTPUT ${environment_source} CONTENT "${environment_code}")
  set(properties TIMEOUT ${ARG_TIMEOUT})
  if(labels)
    list(APPEND properties LABELS "${labels}")
  endif()
  # Test names hold the parameter's name only, never its bytes, so they stay the same
  # from build to build.
  gtest_discover_tests(${target}
    NO_PRETTY_VALUES
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${properties})
  if(ARG_SANITIZE)
    add_dependencies(sanitized_tests ${target})
  endif()
endfunction()

# veltrum_ship_beside(<target> <maker target> <file>)
# Places a file the build makes (by <maker target>) beside <target>'s executable, where
# the program finds its own files.
function(veltrum_ship_beside target maker file)
  add_dependencies(${target} ${maker})
  get_filename_component(name ${file} NAME)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${file} $<TARGET_FILE_DIR:${target}>/${name})
endfunction()

# Adds every sub-folder of the current folder that has a CMakeLists.txt, so parallel
# work on one subsystem never edits a shared list.
function(veltrum_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
