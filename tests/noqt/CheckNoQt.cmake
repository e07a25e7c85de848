# Checks the real compile lines of one Qt-free layer's sources, as the build
# wrote them to compile_commands.json: none names a Qt include path, and with
# their include flags a Qt header cannot be found while the layer's own
# headers can.
#   -DCOMPILE_COMMANDS=... -DSOURCE_DIR=... -DLAYER=drill -DCXX=...
#   -DPROBE=<a source including the layer's headers> -DQT_PROBE=<QtProbe.cpp>
# CMake writes one "command" line per entry; reading lines keeps this fast on
# a large database where parsing the whole JSON would not be.
file(STRINGS "${COMPILE_COMMANDS}" commands REGEX "\"command\": .* -c ${SOURCE_DIR}/${LAYER}/")
list(LENGTH commands layerSources)
set(includeFlags "")
foreach(command IN LISTS commands)
  if(command MATCHES "[Qq][Tt]6|/Qt[A-Z]|QT_CORE_LIB|QT_GUI_LIB|QT_WIDGETS_LIB")
    message(FATAL_ERROR "a ${LAYER}/ source is compiled with Qt: ${command}")
  endif()
  if(NOT includeFlags)
    string(REGEX REPLACE "^ *\"command\": \"(.*)\",?$" "\\1" command "${command}")
    separate_arguments(args UNIX_COMMAND "${command}")
    # -isystem takes its folder as the next word; -I may too.
    set(takesNext OFF)
    foreach(arg IN LISTS args)
      if(takesNext)
        list(APPEND includeFlags "${arg}")
        set(takesNext OFF)
      elseif(arg MATCHES "^-(I|isystem)$")
        list(APPEND includeFlags "${arg}")
        set(takesNext ON)
      elseif(arg MATCHES "^-(I|isystem|std=)")
        list(APPEND includeFlags "${arg}")
      endif()
    endforeach()
  endif()
endforeach()
if(layerSources EQUAL 0)
  message(FATAL_ERROR "no ${LAYER}/ source found in ${COMPILE_COMMANDS}")
endif()

execute_process(COMMAND "${CXX}" ${includeFlags} -fsyntax-only "${PROBE}"
                RESULT_VARIABLE okResult ERROR_VARIABLE okError)
if(NOT okResult EQUAL 0)
  message(FATAL_ERROR "${LAYER} headers do not compile with the ${LAYER} flags:\n${okError}")
endif()
execute_process(COMMAND "${CXX}" ${includeFlags} -fsyntax-only "${QT_PROBE}"
                RESULT_VARIABLE qtResult ERROR_VARIABLE qtError)
if(qtResult EQUAL 0 OR NOT qtError MATCHES "QtCore/QString")
  message(FATAL_ERROR "a Qt header is reachable with the ${LAYER} flags (${includeFlags}):\n${qtError}")
endif()
message(STATUS "${layerSources} ${LAYER}/ sources, none sees Qt")
