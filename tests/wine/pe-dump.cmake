# What the DLL checks read: the names that a module-definition file
# exports, and a DLL's tables as the MinGW objdump prints them.

# The names after EXPORTS in DEF, one a line (a DATA keyword after some),
# into OUT; a file with none is a fault.
function(numora_def_names out def)
  file(STRINGS "${def}" def_lines)
  set(names "")
  set(in_exports OFF)
  foreach(line IN LISTS def_lines)
    if(line MATCHES "^EXPORTS")
      set(in_exports ON)
    elseif(in_exports AND line MATCHES "^[ \t]+([A-Za-z_][A-Za-z0-9_]*)")
      list(APPEND names "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  if(NOT names)
    message(FATAL_ERROR "no host names in ${def}")
  endif()
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

# `objdump -p DLL` into OUT.
function(numora_objdump out objdump dll)
  execute_process(COMMAND "${objdump}" -p "${dll}" RESULT_VARIABLE rc OUTPUT_VARIABLE dump
    ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "objdump -p failed: ${err}")
  endif()
  set(${out} "${dump}" PARENT_SCOPE)
endfunction()
