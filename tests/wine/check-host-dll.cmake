# The stand-in host's pd.dll as the MinGW objdump reads it: it exports, by
# name, every host function and data symbol that cmake/pd.def lists, the
# names the plug-in imports. A name missing here would only show as a
# plug-in that Windows refuses to load.
#   cmake -DOBJDUMP=... -DDLL=pd.dll -DPD_DEF=pd.def -P check-host-dll.cmake
cmake_minimum_required(VERSION 3.25)

include("${CMAKE_CURRENT_LIST_DIR}/pe-dump.cmake")
numora_def_names(host_names "${PD_DEF}")
numora_objdump(dump "${OBJDUMP}" "${DLL}")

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
