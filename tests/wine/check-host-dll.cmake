# The stand-in host's pd.dll as the MinGW objdump reads it: it exports, by
# name, every host function and data symbol that cmake/pd.def lists, the
# names the plug-in imports. A name missing here would only show as a
# plug-in that Windows refuses to load.
#   cmake -DOBJDUMP=... -DDLL=pd.dll -DPD_DEF=pd.def -P check-host-dll.cmake
cmake_minimum_required(VERSION 3.25)

file(STRINGS "${PD_DEF}" def_lines)
set(host_names "")
set(in_exports OFF)
foreach(line IN LISTS def_lines)
  if(line MATCHES "^EXPORTS")
    set(in_exports ON)
  elseif(in_exports AND line MATCHES "^[ \t]+([A-Za-z_][A-Za-z0-9_]*)")
    list(APPEND host_names "${CMAKE_MATCH_1}")
  endif()
endforeach()
if(NOT host_names)
  message(FATAL_ERROR "no host names in ${PD_DEF}")
endif()

execute_process(COMMAND "${OBJDUMP}" -p "${DLL}" RESULT_VARIABLE rc OUTPUT_VARIABLE dump
  ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "objdump -p failed: ${err}")
endif()

string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table\n(\t[^\n]*\n)*" table "${dump}")
string(REGEX MATCHALL "\t\\[ *[0-9]+\\] [^\n]+" exported "${table}")
string(REGEX REPLACE "\t\\[ *[0-9]+\\] " "" exported "${exported}")

set(missing "")
foreach(name IN LISTS host_names)
  if(NOT name IN_LIST exported)
    list(APPEND missing "${name}")
  endif()
endforeach()
list(LENGTH exported n)
message("${DLL} exports ${n} names")
if(missing)
  message(FATAL_ERROR "${DLL} does not export: ${missing}")
endif()
