# SPDX-License-Identifier: MIT
# The udev rule comes only with its own install component, and grants only
# keyboards and uinput. Run as: cmake -DBUILD_DIR=… -DWORK_DIR=… -P InputAccessInstall.cmake
foreach(variable BUILD_DIR WORK_DIR)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "${variable} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK_DIR}")
set(rule "etc/udev/rules.d/70-lorvo-input.rules")

# The default install leaves it out.
execute_process(COMMAND "${CMAKE_COMMAND}" -E env "DESTDIR=${WORK_DIR}/default" "${CMAKE_COMMAND}" --install "${BUILD_DIR}"
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "The default install failed: ${status}")
endif()
if(EXISTS "${WORK_DIR}/default/${rule}")
  message(FATAL_ERROR "The default install put the input-access rule in place")
endif()

# Its own component puts it in place.
execute_process(COMMAND "${CMAKE_COMMAND}" -E env "DESTDIR=${WORK_DIR}/access" "${CMAKE_COMMAND}" --install "${BUILD_DIR}"
                        --component input-access
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0 OR NOT EXISTS "${WORK_DIR}/access/${rule}")
  message(FATAL_ERROR "The input-access component did not install the rule (${status})")
endif()

# Every rule line hands out seat access, and only to uinput and keyboards' event nodes.
file(STRINGS "${WORK_DIR}/access/${rule}" lines REGEX "^[^#]")
set(granted "")
foreach(line IN LISTS lines)
  if(NOT line MATCHES "TAG\\+=\"uaccess\"")
    message(FATAL_ERROR "A rule that grants no seat access: ${line}")
  endif()
  if(line MATCHES "GROUP|MODE|OWNER|RUN")
    message(FATAL_ERROR "A rule that grants more than seat access: ${line}")
  endif()
  if(line MATCHES "^KERNEL==\"uinput\", SUBSYSTEM==\"misc\"")
    list(APPEND granted uinput)
  elseif(line MATCHES "^SUBSYSTEM==\"input\", KERNEL==\"event\\[0-9\\]\\*\", ENV{ID_INPUT_KEYBOARD}==\"1\"")
    list(APPEND granted keyboards)
  else()
    message(FATAL_ERROR "A rule for something other than uinput and keyboards: ${line}")
  endif()
endforeach()
if(NOT granted STREQUAL "uinput;keyboards")
  message(FATAL_ERROR "Expected the uinput rule and the keyboard rule, got: ${granted}")
endif()
