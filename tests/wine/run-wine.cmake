# Runs a Windows program under Wine and passes only on its own verdict.
#   cmake -DWINE=... -DWINESERVER=... -DWINEPREFIX=DIR -DWINEARCH=win32|win64 -DMODE=prefix -P run-wine.cmake
#   cmake ... -DMODE=run -DPROGRAM=x.exe -DPLUGIN=numora.m_i386 [-DTIMEOUT=s] -P run-wine.cmake
#   cmake ... -DMODE=program -DPROGRAM=x.exe [-DTIMEOUT=s] -P run-wine.cmake
# MODE=prefix creates the private prefix. MODE=run runs the stand-in host's
# driver PROGRAM with the plug-in's Windows path and passes when the program
# exits with 0 and its closing line reads "N passed, 0 failed" with N > 0.
# MODE=program runs PROGRAM without arguments (a GoogleTest program) and
# passes when it exits with 0. Whatever Wine itself prints around the
# program's output counts for nothing. TIMEOUT (seconds, 150 unless given)
# bounds the program's run; the CTest test's own TIMEOUT should exceed it.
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

if(NOT DEFINED TIMEOUT)
  set(TIMEOUT 150)
endif()
if(MODE STREQUAL "run")
  # The plug-in by its Windows path: Wine's drive Z: is the root directory.
  string(REPLACE "/" "\\" plugin "Z:${PLUGIN}")
  set(arguments "${plugin}")
elseif(MODE STREQUAL "program")
  set(arguments "")
else()
  message(FATAL_ERROR "MODE is prefix, run or program, not \"${MODE}\"")
endif()
# Standard error goes to a file: the Wine server that the program starts
# inherits it, and would hold a pipe open for as long as it lingers.
get_filename_component(name "${PROGRAM}" NAME_WE)
get_filename_component(dir "${WINEPREFIX}" DIRECTORY)
set(errfile "${dir}/${name}.stderr.txt")
execute_process(COMMAND "${WINE}" "${PROGRAM}" ${arguments}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_FILE "${errfile}" TIMEOUT ${TIMEOUT})
string(REPLACE "\r" "" out "${out}")
message("${out}")
file(READ "${errfile}" err)
if(err)
  message("-- standard error --\n${err}")
endif()

if(NOT rc STREQUAL "0")
  message(FATAL_ERROR "the program did not exit with 0: ${rc}")
endif()
if(MODE STREQUAL "program")
  return()
endif()
string(STRIP "${out}" stripped)
string(REGEX MATCH "[^\n]*$" closing "${stripped}")
if(NOT closing MATCHES "^([0-9]+) passed, ([0-9]+) failed$")
  message(FATAL_ERROR "no closing line \"N passed, M failed\" (last line: \"${closing}\")")
endif()
if(CMAKE_MATCH_1 EQUAL 0 OR NOT CMAKE_MATCH_2 EQUAL 0)
  message(FATAL_ERROR "closing line: ${closing}")
endif()
