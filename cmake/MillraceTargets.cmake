# Shared compile settings and the helpers every folder uses to declare its target.

add_library(millrace_warnings INTERFACE)
target_compile_options(millrace_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
  -Woverloaded-virtual -Wimplicit-fallthrough)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # GCC 12 reports false -Wrestrict and -Wstringop-overflow hits inside std::string at -O2.
  target_compile_options(millrace_warnings INTERFACE -Wno-restrict -Wno-stringop-overflow)
endif()
if(MILLRACE_WERROR)
  target_compile_options(millrace_warnings INTERFACE -Werror)
endif()

if(MILLRACE_SANITIZE)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # The sanitizers' instrumentation makes GCC 12 see uninitialised values inside <regex>.
    target_compile_options(millrace_warnings INTERFACE -Wno-maybe-uninitialized)
  endif()
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# millrace_library(<name> SOURCES ... DEPS ...)
# Declares millrace_<name> with alias millrace::<name>. Headers are included by their path
# from the repository root ("engine/base/math.h").
function(millrace_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(millrace_${name} STATIC ${ARG_SOURCES})
  add_library(millrace::${name} ALIAS millrace_${name})
  target_include_directories(millrace_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(millrace_${name} PUBLIC ${ARG_DEPS} PRIVATE millrace_warnings ${ARG_PRIVATE_DEPS})
endfunction()

# millrace_test(<name> SOURCES ... DEPS ... [LABELS ...] [FIXTURES ...] [GLES30]): one GoogleTest
# executable registered with CTest; FIXTURES names CTest fixtures its cases need. GLES30
# registers its cases a second time, prefixed "gles30.", with the GPU forced onto the OpenGL
# ES 3.0 path (MILLRACE_GLES=3.0).
function(millrace_test name)
  cmake_parse_arguments(ARG "GLES30" "" "SOURCES;DEPS;LABELS;FIXTURES" ${ARGN})
  add_executable(test_${name} ${ARG_SOURCES})
  target_link_libraries(test_${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main millrace_warnings)
  set(props ENVIRONMENT "MILLRACE_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp")
  if(ARG_LABELS)
    list(APPEND props LABELS "${ARG_LABELS}")
  endif()
  if(ARG_FIXTURES)
    list(APPEND props FIXTURES_REQUIRED "${ARG_FIXTURES}")
  endif()
  gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
  if(ARG_GLES30)
    gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60 TEST_PREFIX "gles30."
      PROPERTIES ${props} ENVIRONMENT_MODIFICATION "MILLRACE_GLES=set:3.0")
  endif()
endfunction()

# millrace_bench(<name> SOURCES ... DEPS ...)
function(millrace_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(bench_${name} ${ARG_SOURCES})
  target_link_libraries(bench_${name} PRIVATE ${ARG_DEPS} benchmark::benchmark millrace_warnings)
endfunction()

# millrace_sample_test(<name> SOURCES ... DEPS ...): a test that runs the millrace executable
# (tests/support/sample_run.h) on a sample and checks its dump.
function(millrace_sample_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  millrace_test(${name} SOURCES ${ARG_SOURCES} DEPS millrace_test_support nlohmann_json::nlohmann_json ${ARG_DEPS}
    LABELS samples)
  target_compile_definitions(test_${name} PRIVATE MILLRACE_EXE="$<TARGET_FILE:millrace>")
  add_dependencies(test_${name} millrace)
endfunction()
