# The one way to register a test program that needs servers but no desktop
# session: the harness starts them (`python3 tests/harness serve`, see
# tests/harness/serve.py), hands their addresses to the program in the
# standard variables, and reaps everything after it.
#
# tonpara_served_test(NAME name COMMAND program [arg...] [SERVE option...]
#                     [SKIP_MESSAGE text] [LABELS label...] [TIMEOUT seconds])
# SERVE: the harness's options (--display, --sound, --ibus, --bus-config FILE). A test
# that cannot run is reported as skipped, never as passed: the harness exits
# 77 when a server's programs are missing, and SKIP_MESSAGE is what the
# program prints when it finds none of the servers it needs in its
# environment (and so runs none of its cases). Where the harness itself
# cannot run, the test only says so.
function(tonpara_served_test)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME;TIMEOUT;SKIP_MESSAGE" "COMMAND;SERVE;LABELS")
  set(skipped "^SKIPPED: ")
  if(arg_SKIP_MESSAGE)
    string(APPEND skipped "|${arg_SKIP_MESSAGE}")
  endif()
  if(TONPARA_E2E_PYTHON AND _e2e_python_session_result EQUAL 0)
    add_test(NAME ${arg_NAME}
      COMMAND ${TONPARA_E2E_PYTHON} ${PROJECT_SOURCE_DIR}/tests/harness serve ${arg_SERVE}
              -- ${arg_COMMAND})
  else()
    add_test(NAME ${arg_NAME} COMMAND ${CMAKE_COMMAND} -E echo
      "SKIPPED: the harness needs /usr/bin/python3 with the Python modules gi and Atspi")
    set_property(GLOBAL APPEND PROPERTY TONPARA_E2E_LEFT_OUT
                 "${arg_NAME} (the harness needs /usr/bin/python3 with gi and Atspi)")
  endif()
  set_tests_properties(${arg_NAME} PROPERTIES LABELS "${arg_LABELS}" SKIP_RETURN_CODE 77
    SKIP_REGULAR_EXPRESSION "${skipped}")
  if(arg_TIMEOUT)
    set_tests_properties(${arg_NAME} PROPERTIES TIMEOUT ${arg_TIMEOUT})
  endif()
endfunction()
