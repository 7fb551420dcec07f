# quendrix_add_test(<name> SOURCES <files...> [LIBS <targets...>])
# Builds a QtTest executable and registers it with CTest on the offscreen
# platform, with its own settings directory so no test touches the user's.
# HOME points there too: in QStandardPaths test mode settings live below
# $HOME/.qttest, not below XDG_CONFIG_HOME.
function(quendrix_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  quendrix_register_test(${name} ${name})
endfunction()

# quendrix_register_test(<test name> <executable> [<VAR=value>...])
# Registers a run of a test executable, with its own settings directory and
# the given environment on top of the offscreen one.
function(quendrix_register_test name target)
  add_test(NAME ${name} COMMAND ${target})
  set(config_dir ${CMAKE_BINARY_DIR}/test-config/${name})
  set(environment "QT_QPA_PLATFORM=offscreen;XDG_CONFIG_HOME=${config_dir};HOME=${config_dir};QUENDRIX_BIN_DIR=${CMAKE_BINARY_DIR}/bin;QUENDRIX_SOURCE_DIR=${CMAKE_SOURCE_DIR};ASAN_OPTIONS=detect_leaks=1")
  list(APPEND environment ${ARGN})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}" TIMEOUT 300)
endfunction()
