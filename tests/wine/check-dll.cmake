# The tables of numora.dll as the MinGW objdump reads them:
#   a PE32 DLL for i386;
#   exports numora_setup and nothing else;
#   imports from pd.dll, by name, exactly the host functions and the data
#   symbol s_symbol that the object uses;
#   no C++ runtime or libgcc DLL among its imports.
#   cmake -DOBJDUMP=... -DDLL=numora.dll -P check-dll.cmake
cmake_minimum_required(VERSION 3.25)

set(host_imports class_addmethod class_doaddfloat class_new floatinlet_new gensym pd_error
  outlet_new outlet_symbol pd_new s_symbol)

execute_process(COMMAND "${OBJDUMP}" -p "${DLL}" RESULT_VARIABLE rc OUTPUT_VARIABLE dump
  ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "objdump -p failed: ${err}")
endif()

set(faults "")
macro(fault text)
  list(APPEND faults "${text}")
endmacro()

if(NOT dump MATCHES "file format pei-i386")
  fault("not a PE image for i386")
endif()
if(NOT dump MATCHES "Magic[ \t]+010b[ \t]+\\(PE32\\)")
  fault("not PE32 (Magic 010b)")
endif()
string(REGEX MATCH "Characteristics[^\n]*\n(\t[^\n]*\n)*" characteristics "${dump}")
if(NOT characteristics MATCHES "\tDLL\n")
  fault("the DLL characteristic is not set")
endif()

# Exports: the address table holds one entry, named numora_setup.
string(REGEX MATCH "Export Address Table[ \t]+([0-9a-fA-F]+)" m "${dump}")
if(NOT CMAKE_MATCH_1 MATCHES "^0*1$")
  fault("the export address table holds ${CMAKE_MATCH_1} entries, not 1")
endif()
string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table\n(\t[^\n]*\n)*" names "${dump}")
string(REGEX MATCHALL "\t\\[ *[0-9]+\\] [^\n]+" exported "${names}")
string(REGEX REPLACE "\t\\[ *[0-9]+\\] " "" exported "${exported}")
if(NOT exported STREQUAL "numora_setup")
  fault("exports \"${exported}\", not numora_setup alone")
endif()

# Imports, DLL by DLL: the lines after "DLL Name:" up to the blank line.
string(REGEX MATCHALL "DLL Name: [^\n]+\n[^\n]*\n(\t[^\n]+\n)*" blocks "${dump}")
set(dlls "")
set(pd_imports "")
foreach(block IN LISTS blocks)
  string(REGEX MATCH "DLL Name: ([^\n]+)" m "${block}")
  set(dll "${CMAKE_MATCH_1}")
  list(APPEND dlls "${dll}")
  string(TOLOWER "${dll}" lower)
  if(lower MATCHES "^(libstdc\\+\\+|libgcc|libwinpthread|libc\\+\\+|msvcp|vcruntime)")
    fault("imports the runtime DLL ${dll}")
  endif()
  if(lower STREQUAL "pd.dll")
    string(REGEX REPLACE "^DLL Name: [^\n]+\n[^\n]*\n" "" entries "${block}")
    string(REGEX REPLACE "\n$" "" entries "${entries}")
    string(REPLACE "\n" ";" entries "${entries}")
    foreach(entry IN LISTS entries)
      if(entry MATCHES "^\t[0-9a-fA-F]+\t +[0-9]+  ([A-Za-z_][A-Za-z0-9_]*)$")
        list(APPEND pd_imports "${CMAKE_MATCH_1}")
      else()
        fault("a pd.dll import not by name: \"${entry}\"")
      endif()
    endforeach()
  endif()
endforeach()
list(SORT pd_imports)
list(SORT host_imports)
if(NOT pd_imports STREQUAL host_imports)
  fault("imports from pd.dll \"${pd_imports}\", want \"${host_imports}\"")
endif()

message("numora.dll imports from: ${dlls}")
message("imports from pd.dll: ${pd_imports}")
message("exports: ${exported}")
if(faults)
  string(REPLACE ";" "\n  " faults "${faults}")
  message(FATAL_ERROR "numora.dll:\n  ${faults}")
endif()
