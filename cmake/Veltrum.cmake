# Build helpers shared by every subsystem folder.

set(VELTRUM_WARNINGS -Wall -Wextra)

# veltrum_library(<target> [DEPS <libs...>] [SOURCES <files...>])
# Without SOURCES the library takes every .cpp file of its folder (not of sub-folders
# that build libraries of their own). Headers are included from the repository root:
# #include "scan/DebugLog.h".
function(veltrum_library target)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(NOT ARG_SOURCES)
    # A folder whose code is still to come builds an empty library, so dependants link.
    set(ARG_SOURCES ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${target} STATIC ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
  target_compile_options(${target} PRIVATE ${VELTRUM_WARNINGS})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS} Threads::Threads)
endfunction()

if(VELTRUM_TESTS AND NOT TARGET sanitized_tests)
  add_custom_target(sanitized_tests)
endif()

# veltrum_test_suite(<target> SOURCES <files...> [LIBS <libs...>] [LABELS <labels...>]
#                    [SANITIZE] [TIMEOUT <s>] [ENVIRONMENT <VAR=value...>])
# SANITIZE marks suites that feed untrusted bytes to a decoder: scripts/test.sh builds
# and runs those a second time under AddressSanitizer and UndefinedBehaviorSanitizer.
# In a sanitizer build only such suites are registered.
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
  target_compile_options(${target} PRIVATE ${VELTRUM_WARNINGS})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest_main GTest::gmock Threads::Threads)
  target_compile_definitions(${target} PRIVATE
    VELTRUM_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
    VELTRUM_TEST_BINARY_DIR="${CMAKE_CURRENT_BINARY_DIR}")
  # The suite's environment is compiled into it (set before main), so the binary
  # behaves the same under ctest, by hand and in a debugger.
  set(environment_source ${CMAKE_CURRENT_BINARY_DIR}/${target}_environment.cpp)
  set(environment_code "#include <cstdlib>\nnamespace {\nconst bool kEnvironmentSet = [] {\n")
  string(APPEND environment_code "  setenv(\"QT_QPA_PLATFORM\", \"offscreen\", 0);\n")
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
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${properties})
  if(ARG_SANITIZE)
    add_dependencies(sanitized_tests ${target})
  endif()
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
