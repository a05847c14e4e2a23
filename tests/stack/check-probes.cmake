# The stack probe in the Windows objects of the formatter library and of
# numora.cpp, as the MinGW objdump disassembles them with their relocations:
# only convert_exact (its float and double instances), whose frame holds
# the exact path's limb number (more than a page), calls ___chkstk_ms; the fast path never does. The probe
# call is the object's relocation against the probe's symbol (___chkstk_ms
# on x86-64, __chkstk_ms as objdump spells i686's), inside the function
# whose label precedes it. The objects are read rather than the DLL, whose
# local functions have no names left.
#   cmake -DOBJDUMP=x86_64-w64-mingw32-objdump -DOBJECTS=objects.txt -P check-probes.cmake
cmake_minimum_required(VERSION 3.25)

set(faults "")
macro(fault text)
  list(APPEND faults "${text}")
endmacro()

file(STRINGS "${OBJECTS}" objects)
if(NOT objects)
  message(FATAL_ERROR "no objects in ${OBJECTS}")
endif()
set(probing "")
foreach(object IN LISTS objects)
  execute_process(COMMAND "${OBJDUMP}" -d -r -C "${object}" RESULT_VARIABLE rc
    OUTPUT_VARIABLE dump ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "objdump -d -r ${object} failed: ${err}")
  endif()
  # Function labels ("0000000000000000 <name>:") and probe relocations, in
  # the order of the code.
  string(REGEX MATCHALL "\n[0-9a-f]+ <[^\n]*>:\n|[^\n]*chkstk[^\n]*" marks "${dump}")
  set(function "")
  foreach(mark IN LISTS marks)
    if(mark MATCHES "^\n[0-9a-f]+ <(.*)>:\n$")
      set(function "${CMAKE_MATCH_1}")
    elseif(function STREQUAL "")
      fault("${object}: a probe outside any function: ${mark}")
    else()
      list(APPEND probing "${function}")
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES probing)

set(exact_probes 0)
foreach(function IN LISTS probing)
  message("calls the stack probe: ${function}")
  # convert_exact<float> and convert_exact<double>: the float's and the
  # double's exact path, each holding the limb number.
  if(function MATCHES "(^|::)convert_exact(<(float|double)>)?\\(")
    set(exact_probes 1)
  else()
    fault("${function} calls the stack probe: a frame of a page or more off the exact path")
  endif()
endforeach()
# convert_exact's frame exceeds a page, so it probes; a scan that finds no
# probe there is not reading the calls.
if(NOT exact_probes)
  fault("convert_exact calls no stack probe: the scan found none where one must be")
endif()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "stack probes:\n  ${text}")
endif()
