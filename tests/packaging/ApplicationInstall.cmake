# SPDX-License-Identifier: MIT
# The default install puts the application's files in their XDG places, and
# the menu entry starts the installed executable so that it opens the editor.
# Run as: cmake -DBUILD_DIR=… -DWORK_DIR=… -DPREFIX=… -P ApplicationInstall.cmake
foreach(variable BUILD_DIR WORK_DIR PREFIX)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "${variable} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK_DIR}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E env "DESTDIR=${WORK_DIR}" "${CMAKE_COMMAND}" --install "${BUILD_DIR}"
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "The install failed: ${status}")
endif()

set(root "${WORK_DIR}${PREFIX}")
foreach(file bin/lorvo bin/lorvo-shortcuts share/applications/app.lorvo.desktop
             share/icons/hicolor/scalable/apps/app.lorvo.svg share/lorvo/help/input-access.html
             share/lorvo/help/sync.html share/lorvo/help/help.css share/lorvo/sync-server.sql)
  if(NOT EXISTS "${root}/${file}")
    message(FATAL_ERROR "The install left out ${file}")
  endif()
endforeach()

file(STRINGS "${root}/share/applications/app.lorvo.desktop" exec REGEX "^Exec=")
if(NOT exec STREQUAL "Exec=${PREFIX}/bin/lorvo --open-editor")
  message(FATAL_ERROR "The menu entry does not open the installed editor: ${exec}")
endif()
file(STRINGS "${root}/share/applications/app.lorvo.desktop" icon REGEX "^Icon=")
if(NOT icon STREQUAL "Icon=app.lorvo")
  message(FATAL_ERROR "The menu entry names another icon: ${icon}")
endif()
