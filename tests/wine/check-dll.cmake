# The tables of the Windows plug-in (numora.m_i386 or numora.m_amd64) as the
# MinGW objdump reads them:
#   a PE32 DLL for i386 (ARCH i386) or a PE32+ DLL for x86-64 (ARCH amd64);
#   exports numora_setup and nothing else;
#   imports from pd.dll, by name, exactly the host functions and the data
#   symbol s_symbol that the object uses, as cmake/pd.def lists them (the
#   file the import library is made from);
#   no C++ runtime or libgcc DLL among its imports.
#   cmake -DOBJDUMP=... -DDLL=numora.m_i386 -DPD_DEF=pd.def -DARCH=i386 -P check-dll.cmake
cmake_minimum_required(VERSION 3.25)

if(ARCH STREQUAL "i386")
  set(pe_format pei-i386)
  set(pe_magic "010b[ \t]+\\(PE32\\)")
elseif(ARCH STREQUAL "amd64")
  set(pe_format pei-x86-64)
  set(pe_magic "020b[ \t]+\\(PE32\\+\\)")
else()
  message(FATAL_ERROR "ARCH must be i386 or amd64, not \"${ARCH}\"")
endif()

include("${CMAKE_CURRENT_LIST_DIR}/pe-dump.cmake")
numora_def_names(host_imports "${PD_DEF}")
numora_objdump(dump "${OBJDUMP}" "${DLL}")

set(faults "")
macro(fault text)
  list(APPEND faults "${text}")
endmacro()

if(NOT dump MATCHES "file format ${pe_format}\n")
  fault("not a PE image of the format ${pe_format}")
endif()
if(NOT dump MATCHES "Magic[ \t]+${pe_magic}")
  fault("not the PE optional header for ${ARCH}")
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

get_filename_component(dll_name "${DLL}" NAME)
message("${dll_name} imports from: ${dlls}")
message("imports from pd.dll: ${pd_imports}")
message("exports: ${exported}")
if(faults)
  string(REPLACE ";" "\n  " faults "${faults}")
  message(FATAL_ERROR "${DLL}:\n  ${faults}")
endif()
