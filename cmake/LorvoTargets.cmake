# SPDX-License-Identifier: MIT
# lorvo_library(NAME SOURCES... [DEPENDS targets...])
# A static library (an interface library when it has no sources yet) whose headers are included as "folder/Header.h" from src/.
function(lorvo_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  if(ARG_SOURCES)
    add_library(${name} STATIC ${ARG_SOURCES})
    set(scope PUBLIC)
  else()
    add_library(${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${name} ${scope} ${PROJECT_SOURCE_DIR}/src)
  if(ARG_DEPENDS)
    target_link_libraries(${name} ${scope} ${ARG_DEPENDS})
  endif()
endfunction()

# lorvo_skip_without(RESULT dependencies...)
# In the headless build (LORVO_BUILD_UI off) a test whose libraries that build
# does not have (Qt's, or ours above it) is left out: RESULT is true for it.
function(lorvo_skip_without result)
  set(${result} FALSE PARENT_SCOPE)
  if(NOT LORVO_BUILD_UI)
    foreach(dependency IN LISTS ARGN)
      if(dependency MATCHES "^(lorvo_|Qt6::)" AND NOT TARGET ${dependency})
        set(${result} TRUE PARENT_SCOPE)
      endif()
    endforeach()
  endif()
endfunction()

# lorvo_test(NAME SOURCES... DEPENDS targets... [LABELS labels...])
# One test executable per library, its cases registered with CTest. The label
# "threads" marks the executables whose tests run work on other threads: the
# ThreadSanitizer run (the tsan presets) builds and runs only those.
function(lorvo_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS;LABELS" ${ARGN})
  lorvo_skip_without(skip ${ARG_DEPENDS})
  if(skip)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  if("threads" IN_LIST ARG_LABELS)
    if(NOT TARGET lorvo_thread_tests)
      add_custom_target(lorvo_thread_tests)
    endif()
    add_dependencies(lorvo_thread_tests ${name})
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "LORVO_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data" LABELS "${ARG_LABELS}")
endfunction()
