# Runs a Windows program under Wine and passes only on its own verdict.
#   cmake -DWINE=... -DWINESERVER=... -DWINEPREFIX=DIR -DWINEARCH=win32|win64 -DMODE=prefix -P run-wine.cmake
#   cmake ... -DMODE=run -DPROGRAM=x.exe -DPLUGIN=numora.m_i386 -P run-wine.cmake
# MODE=prefix creates the private prefix. MODE=run runs PROGRAM with the
# plug-in's Windows path and passes when the program exits with 0 and its
# closing line reads "N passed, 0 failed" with N > 0; whatever Wine itself
# prints around it counts for nothing.
cmake_minimum_required(VERSION 3.25)

set(ENV{WINEPREFIX} "${WINEPREFIX}")
set(ENV{WINEARCH} "${WINEARCH}")
set(ENV{WINEDEBUG} -all)
# No Mono or Gecko: their installers would ask on a first start.
set(ENV{WINEDLLOVERRIDES} "mscoree,mshtml=")
unset(ENV{DISPLAY})
unset(ENV{WAYLAND_DISPLAY})

if(MODE STREQUAL "prefix")
  if(NOT EXISTS "${WINEPREFIX}/system.reg")
    execute_process(COMMAND "${WINE}" wineboot --init
      RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 240)
    message("${out}${err}")
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "wineboot --init failed: ${rc}")
    endif()
  endif()
  # Let the server write the registry and leave before anything else starts.
  execute_process(COMMAND "${WINESERVER}" -w TIMEOUT 60)
  if(NOT EXISTS "${WINEPREFIX}/system.reg")
    message(FATAL_ERROR "no Wine prefix at ${WINEPREFIX}")
  endif()
  return()
endif()

# The plug-in by its Windows path: Wine's drive Z: is the root directory.
string(REPLACE "/" "\\" plugin "Z:${PLUGIN}")
# Standard error goes to a file: the Wine server that the program starts
# inherits it, and would hold a pipe open for as long as it lingers.
get_filename_component(name "${PROGRAM}" NAME_WE)
get_filename_component(dir "${WINEPREFIX}" DIRECTORY)
set(errfile "${dir}/${name}.stderr.txt")
execute_process(COMMAND "${WINE}" "${PROGRAM}" "${plugin}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_FILE "${errfile}" TIMEOUT 150)
string(REPLACE "\r" "" out "${out}")
message("${out}")
file(READ "${errfile}" err)
if(err)
  message("-- standard error --\n${err}")
endif()

string(STRIP "${out}" stripped)
string(REGEX MATCH "[^\n]*$" closing "${stripped}")
if(NOT rc STREQUAL "0")
  message(FATAL_ERROR "the program did not exit with 0: ${rc}")
endif()
if(NOT closing MATCHES "^([0-9]+) passed, ([0-9]+) failed$")
  message(FATAL_ERROR "no closing line \"N passed, M failed\" (last line: \"${closing}\")")
endif()
if(CMAKE_MATCH_1 EQUAL 0 OR NOT CMAKE_MATCH_2 EQUAL 0)
  message(FATAL_ERROR "closing line: ${closing}")
endif()
