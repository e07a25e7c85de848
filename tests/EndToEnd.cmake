# The tools the end-to-end tests need, stated once, and the one way to
# register such a test: tonpara_e2e_test() registers it to run where every
# tool it needs is present, and elsewhere as a test that reports itself
# skipped, saying what it lacks; tonpara_e2e_summary() prints one message
# naming those tests. A tool found missing when the test runs (the harness
# raises processes.Missing) skips it too, through SKIP_RETURN_CODE 77. The tests themselves run on
# the Python harness in tests/harness under Debian's own Python, which
# carries the GObject bindings of AT-SPI.

# Each set: the programs (found on PATH or in /usr/libexec), libraries,
# files and Python modules that must exist.
set(_e2e_programs_x11 Xvfb xdotool xset xmodmap xprop xev import compare)
set(_e2e_programs_session dbus-daemon gdbus at-spi-bus-launcher setpriv)
set(_e2e_programs_wm openbox wmctrl)
set(_e2e_programs_wayland sway swaymsg wtype useradd)
set(_e2e_libraries_wayland qwayland-generic)
set(_e2e_programs_pulseaudio pulseaudio pactl parec)
set(_e2e_programs_pipewire pipewire pipewire-pulse wireplumber pactl parec)
set(_e2e_programs_fcitx fcitx5 fcitx5-remote)
set(_e2e_files_fcitx /usr/share/fcitx5/addon/anthy.conf)
set(_e2e_programs_ibus ibus-daemon ibus gsettings stdbuf ibus-memconf ibus-engine-anthy)
set(_e2e_files_ibus /usr/share/ibus/component/anthy.xml)
set(_e2e_programs_package lintian dpkg dpkg-query)
# The harness reads the accessibility tree through GObject's Atspi bindings;
# its clipboard manager speaks X through python3-xlib.
set(_e2e_python_session "import gi; gi.require_version('Atspi', '2.0')")
set(_e2e_python_session_lacks "the Python modules gi and Atspi")
set(_e2e_python_clipboard "import Xlib.display")
set(_e2e_python_clipboard_lacks "the Python module Xlib")

find_program(TONPARA_E2E_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
# Asked at every configure, so that installing a module is noticed.
foreach(set session clipboard)
  execute_process(COMMAND ${TONPARA_E2E_PYTHON} -c "${_e2e_python_${set}}"
                  RESULT_VARIABLE _e2e_python_${set}_result OUTPUT_QUIET ERROR_QUIET)
endforeach()

# Appends to `out` what set `set` lacks on this machine.
function(_tonpara_e2e_missing set out)
  set(lacking)
  foreach(program IN LISTS _e2e_programs_${set})
    string(MAKE_C_IDENTIFIER "TONPARA_E2E_TOOL_${program}" var)
    find_program(${var} ${program} PATHS /usr/libexec)
    if(NOT ${var})
      list(APPEND lacking ${program})
    endif()
  endforeach()
  foreach(library IN LISTS _e2e_libraries_${set})
    string(MAKE_C_IDENTIFIER "TONPARA_E2E_LIB_${library}" var)
    find_library(${var} ${library} PATH_SUFFIXES qt6/plugins/platforms)
    if(NOT ${var})
      list(APPEND lacking "Qt's ${library} plugin")
    endif()
  endforeach()
  foreach(file IN LISTS _e2e_files_${set})
    if(NOT EXISTS ${file})
      list(APPEND lacking ${file})
    endif()
  endforeach()
  if(DEFINED _e2e_python_${set} AND NOT _e2e_python_${set}_result EQUAL 0)
    list(APPEND lacking "${_e2e_python_${set}_lacks}")
  endif()
  set(${out} ${${out}} ${lacking} PARENT_SCOPE)
endfunction()

# tonpara_e2e_test(NAME name NEEDS set... LABELS label... TIMEOUT seconds
#                  SCRIPT file [ARGS arg...] [RUN_SERIAL])
# Every such test needs an X server or sway and the buses, so "session" is
# always among the sets; SCRIPT runs under Debian's Python unless it is a
# shell script.
function(tonpara_e2e_test)
  cmake_parse_arguments(PARSE_ARGV 0 arg "RUN_SERIAL" "NAME;TIMEOUT;SCRIPT" "NEEDS;LABELS;ARGS")
  set(missing)
  if(NOT TONPARA_E2E_PYTHON)
    list(APPEND missing /usr/bin/python3)
  endif()
  foreach(set IN LISTS arg_NEEDS ITEMS session)
    _tonpara_e2e_missing(${set} missing)
  endforeach()
  if(missing)
    list(REMOVE_DUPLICATES missing)
    list(JOIN missing ", " lacks)
    set_property(GLOBAL APPEND PROPERTY TONPARA_E2E_LEFT_OUT "${arg_NAME} (needs ${lacks})")
    add_test(NAME ${arg_NAME} COMMAND ${CMAKE_COMMAND} -E echo "SKIPPED: needs ${lacks}")
    set_tests_properties(${arg_NAME} PROPERTIES LABELS "${arg_LABELS}"
      SKIP_REGULAR_EXPRESSION "^SKIPPED: ")
    return()
  endif()
  if(arg_SCRIPT MATCHES "\\.py$")
    set(command ${TONPARA_E2E_PYTHON} ${arg_SCRIPT})
  else()
    set(command ${arg_SCRIPT})
  endif()
  add_test(NAME ${arg_NAME} COMMAND ${command} ${arg_ARGS})
  set_tests_properties(${arg_NAME} PROPERTIES LABELS "${arg_LABELS}" TIMEOUT ${arg_TIMEOUT}
    SKIP_RETURN_CODE 77)
  if(arg_RUN_SERIAL)
    set_tests_properties(${arg_NAME} PROPERTIES RUN_SERIAL ON)
  endif()
endfunction()

# tonpara_run_under_harness(target DISPLAY x11|none)
# Every test CTest finds in the target (gtest_discover_tests) runs under the
# harness (`python3 tests/harness serve`), which starts the servers each test
# asks for. Where the harness cannot run, the tests run bare and skip.
function(tonpara_run_under_harness target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "DISPLAY" "")
  set(missing)
  if(NOT TONPARA_E2E_PYTHON)
    list(APPEND missing /usr/bin/python3)
  endif()
  _tonpara_e2e_missing(session missing)
  if(arg_DISPLAY STREQUAL "x11")
    _tonpara_e2e_missing(x11 missing)
  endif()
  if(missing)
    list(JOIN missing ", " lacks)
    set_property(GLOBAL APPEND PROPERTY TONPARA_E2E_LEFT_OUT
                 "${target}'s tests skip (the harness needs ${lacks})")
    return()
  endif()
  # CTest's launcher for a target's tests; GoogleTest's discovery lists the
  # tests through it too.
  set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR
    "${TONPARA_E2E_PYTHON};${PROJECT_SOURCE_DIR}/tests/harness;serve;--display;${arg_DISPLAY};--")
endfunction()

# scripts/test installs every tool, so there a test left out is a missing
# install step, and the configure fails rather than pass with fewer tests.
option(TONPARA_REQUIRE_ALL_TESTS "Fail the configure when an end-to-end test lacks its tools" OFF)

function(tonpara_e2e_summary)
  get_property(left_out GLOBAL PROPERTY TONPARA_E2E_LEFT_OUT)
  if(left_out)
    list(JOIN left_out "\n  " lines)
    if(TONPARA_REQUIRE_ALL_TESTS)
      set(kind FATAL_ERROR)
    else()
      set(kind STATUS)
    endif()
    message(${kind} "end-to-end tests that will report themselves skipped for want of "
                    "their tools "
                    "(scripts/setup installs them):\n  ${lines}")
  endif()
endfunction()
