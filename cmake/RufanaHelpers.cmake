# Shared build helpers.

# A Qt-free core library: every .cpp of the directory, static, with src/ as
# include root so that includes read "settings/IniFile.h". A library with no
# sources yet is headers-only.
function(rufana_core_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB _headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(_sources)
    add_library(${name} STATIC ${_sources} ${_headers})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
    set_target_properties(${name} PROPERTIES AUTOMOC OFF)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPENDS})
  endif()
  add_dependencies(${name} qt_free_check)
endfunction()

# One test executable per tests/<dir>/tst_<name>.cpp, linked against the given
# libraries and the shared test support, run offscreen (a Qt test aborts
# without a display otherwise).
#
# Tests that run against real time are named by what they use: SOUND (a
# sound server), TCP (sockets on 127.0.0.1), SERIAL (a pseudo-terminal),
# PROCESS (the real program started and ended), MQTT (a mosquitto broker
# started for the test). They get the labels "realtime" and "sound", "tcp",
# "serial", "process" or "mqtt" (ctest -L realtime
# runs them alone, -LE realtime leaves them out) and share one resource lock,
# so that ctest never runs two of them at once: on a loaded machine they
# compete for the same few cores that their playback, sockets and timers need.
#
#   rufana_add_tests(LIBS rufana_platform SOUND tst_qtsoundoutput TCP tst_servicesocket)
function(rufana_add_tests)
  cmake_parse_arguments(ARG "" "" "LIBS;SOUND;TCP;SERIAL;PROCESS;MQTT" ${ARGN})
  file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  get_filename_component(_dir ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(_names)
  foreach(_test ${_tests})
    get_filename_component(_name ${_test} NAME_WE)
    list(APPEND _names ${_name})
    set(_target ${_dir}_${_name})
    add_executable(${_target} ${_test})
    target_link_libraries(${_target} PRIVATE ${ARG_LIBS} rufana_testsupport Qt6::Test)
    add_test(NAME ${_dir}/${_name} COMMAND ${_target})
    set_tests_properties(${_dir}/${_name} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;RUFANA_FIXTURES=${PROJECT_SOURCE_DIR}/tests/fixtures;RUFANA_BIN=${PROJECT_BINARY_DIR}/bin"
      TIMEOUT 600)
  endforeach()
  foreach(_kind SOUND TCP SERIAL PROCESS MQTT)
    string(TOLOWER ${_kind} _label)
    foreach(_name ${ARG_${_kind}})
      # A misspelt name would silently lose its lock.
      if(NOT _name IN_LIST _names)
        message(FATAL_ERROR "rufana_add_tests: ${_kind} names ${_name}, but there is no tests/${_dir}/${_name}.cpp")
      endif()
      set_tests_properties(${_dir}/${_name} PROPERTIES
        LABELS "realtime;${_label}"
        RESOURCE_LOCK realtime)
    endforeach()
  endforeach()
endfunction()
