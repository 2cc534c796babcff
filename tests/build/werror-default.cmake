# cmake -DSOURCE_DIR=src -DSCRATCH=dir -P werror-default.cmake
# A configure without presets (Paradox library only, so it is quick) must
# leave KORVEL_WERROR off; every configure preset must turn it on.
cmake_policy(VERSION 3.25)
file(REMOVE_RECURSE "${SCRATCH}")
execute_process(COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${SCRATCH}" -DKORVEL_QT=OFF
                        -DBUILD_TESTING=OFF -DKORVEL_BENCH=OFF
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "plain configure failed: ${errors}")
endif()
file(STRINGS "${SCRATCH}/CMakeCache.txt" werror REGEX "^KORVEL_WERROR:BOOL=")
file(REMOVE_RECURSE "${SCRATCH}")
if(NOT werror STREQUAL "KORVEL_WERROR:BOOL=OFF")
  message(FATAL_ERROR "a plain configure makes warnings errors: ${werror}")
endif()

file(READ "${SOURCE_DIR}/CMakePresets.json" presets)
string(JSON count LENGTH "${presets}" configurePresets)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON name GET "${presets}" configurePresets ${i} name)
  string(JSON value ERROR_VARIABLE missing GET "${presets}" configurePresets ${i} cacheVariables KORVEL_WERROR)
  if(missing OR NOT value STREQUAL "ON")
    message(FATAL_ERROR "preset ${name} does not set KORVEL_WERROR to ON")
  endif()
endforeach()
