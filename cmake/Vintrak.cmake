# Helpers shared by every folder's CMakeLists.

# vintrak_library(<name> QT <Core Sql ...> DEPS <targets...>)
# One static library per source folder. Sources are the folder's .cpp/.ui files,
# so adding a file needs no edit here. The QT list decides which Qt modules the
# layer may use: a QtWidgets include in a lower layer fails to compile.
function(vintrak_library name)
  cmake_parse_arguments(ARG "" "" "QT;DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
    ${CMAKE_CURRENT_SOURCE_DIR}/*.ui ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  # A folder of headers only (what several folders below it share) is an interface library.
  set(compiled ${sources})
  list(FILTER compiled EXCLUDE REGEX "\\.h$")
  set(scope PUBLIC)
  if(compiled)
    add_library(${name} STATIC ${sources})
  else()
    add_library(${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${name} ${scope} ${PROJECT_SOURCE_DIR}/src)
  foreach(module IN LISTS ARG_QT)
    target_link_libraries(${name} ${scope} Qt6::${module})
  endforeach()
  if(ARG_DEPS)
    target_link_libraries(${name} ${scope} ${ARG_DEPS})
  endif()
endfunction()

# vintrak_test(<name> LABEL <unit|db|ui|oracle> [PLATFORM <Qt platform>] [RESOURCE_LOCK <name>]
#              SOURCES ... DEPS ...)
# PLATFORM: the Qt platform with its options, offscreen when not given.
# RESOURCE_LOCK: the program's tests never run at the same time as others holding that lock (they
# change a server that they share, such as the private print server's queues).
function(vintrak_test name)
  cmake_parse_arguments(ARG "" "LABEL;PLATFORM;RESOURCE_LOCK" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_PLATFORM)
    set(ARG_PLATFORM offscreen)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} vintrak_test_support GTest::gtest)
  target_compile_definitions(${name} PRIVATE
    VINTRAK_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures"
    VINTRAK_BINARY_DIR="${PROJECT_BINARY_DIR}")
  set(env "QT_QPA_PLATFORM=${ARG_PLATFORM}")
  set(lock)
  if(ARG_RESOURCE_LOCK)
    set(lock RESOURCE_LOCK ${ARG_RESOURCE_LOCK})
  endif()
  gtest_discover_tests(${name}
    PROPERTIES LABELS ${ARG_LABEL} ENVIRONMENT "${env}" ${lock}
    DISCOVERY_TIMEOUT 60)
endfunction()

# vintrak_fuzz_target(<name> SOURCES ... DEPS ...)
# In the fuzz build, one libFuzzer program. In the ordinary build, <name>_replay: the same
# source with fuzz/replay_main.cpp, which runs fuzz/seeds/<name> and fuzz/crashes/<name> through
# it as the unit test fuzz_replay.<name>. It is left out, with a note, while a source or a
# library it needs does not exist, so fuzz/ may name targets of libraries that are still to come.
function(vintrak_fuzz_target name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  set_property(GLOBAL APPEND PROPERTY vintrak_fuzz_sources ${ARG_SOURCES})
  foreach(source IN LISTS ARG_SOURCES)
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${source})
      message(STATUS "fuzz: ${name} left out, ${source} does not exist")
      return()
    endif()
  endforeach()
  foreach(dep IN LISTS ARG_DEPS)
    if(NOT TARGET ${dep})
      message(STATUS "fuzz: ${name} left out, library ${dep} does not exist")
      return()
    endif()
  endforeach()
  if(VINTRAK_FUZZ)
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    return()
  endif()
  add_executable(${name}_replay ${ARG_SOURCES} ${CMAKE_CURRENT_SOURCE_DIR}/replay_main.cpp)
  target_link_libraries(${name}_replay PRIVATE ${ARG_DEPS})
  add_test(NAME fuzz_replay.${name} COMMAND ${name}_replay
    ${CMAKE_CURRENT_SOURCE_DIR}/seeds/${name} ${CMAKE_CURRENT_SOURCE_DIR}/crashes/${name})
  set_tests_properties(fuzz_replay.${name} PROPERTIES LABELS unit ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
