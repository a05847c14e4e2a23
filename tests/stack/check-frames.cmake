# The frame of every function of the formatter library and of numora.cpp,
# as GCC's -fstack-usage reports it (the .su file beside each object: one
# line "file:line:column:function<TAB>bytes<TAB>kind"), against bounds made
# of the sizes that sizes.cpp leaves in its assembly:
#   limbnum  sizeof(t_limbnum), the exact path's limb number
#   digits   LIMBNUM_DIGITS_MAX, the exact path's digit buffer
#   double_digits  LIMBNUM_DOUBLE_DIGITS_MAX, the same for a double
#   text     LIMBNUM_TEMPLATE_TEXT_SIZE, the text numora_symbol hands on
#   slack    what a frame holds besides its owner's buffers: saved
#            registers, return address, home area, padding, small locals
#
# The owners of those buffers, each holding them and at most the slack more:
#   convert_exact   limbnum + digits: the exact path, off the fast path;
#                   its double instance (convert_exact_double) limbnum +
#                   double_digits, the double's path
#   limbnum_write   digits: the exact path's own writer, for the tests and
#                   the fuzz target; no conversion calls it
#   numora_symbol   text: on the fast path, so also below one page
#   numora_float    none: it nests once per level of a patch that feeds the
#                   output back, so it is held to the slack alone
# Every other function, the whole fast path among them (the dispatch, the
# fast digits, the emitters, the writer, the template parser), stays below
# one page, 4096 bytes: GCC's Windows targets probe every page of a frame
# of 4096 bytes or more through ___chkstk_ms. Every frame must be bounded:
# "static", or "dynamic,bounded" where the calls' stack arguments move the
# stack pointer within the bound reported; a "dynamic" one (alloca, a
# variable-length array) has no bound.
#   cmake -DSIZES=sizes.s -DOBJECTS=objects.txt -P check-frames.cmake
cmake_minimum_required(VERSION 3.25)

set(page 4096)

file(READ "${SIZES}" asm)
foreach(name limbnum digits double_digits text slack)
  if(NOT asm MATCHES "numora-size ${name} ([0-9]+)")
    message(FATAL_ERROR "no size ${name} in ${SIZES}")
  endif()
  set(${name} ${CMAKE_MATCH_1})
endforeach()

# Each owner's bound: the least frame that holds its buffers, and the most.
math(EXPR exact_least "${limbnum} + ${digits}")
math(EXPR exact_most "${exact_least} + ${slack}")
math(EXPR write_most "${digits} + ${slack}")
math(EXPR double_least "${limbnum} + ${double_digits}")
math(EXPR double_most "${double_least} + ${slack}")
math(EXPR symbol_most "${text} + ${slack}")
set(owners convert_exact convert_exact_double limbnum_write numora_symbol numora_float)
set(convert_exact_bound ${exact_least} ${exact_most})
set(convert_exact_double_bound ${double_least} ${double_most})
set(limbnum_write_bound ${digits} ${write_most})
set(numora_symbol_bound ${text} ${symbol_most})
set(numora_float_bound 0 ${slack})

set(faults "")
macro(fault text)
  list(APPEND faults "${text}")
endmacro()

foreach(owner IN LISTS owners)
  set(${owner}_seen 0)
endforeach()
set(others 0)
set(largest_other 0)
set(largest_other_name "")

file(STRINGS "${OBJECTS}" objects)
if(NOT objects)
  message(FATAL_ERROR "no objects in ${OBJECTS}")
endif()
foreach(object IN LISTS objects)
  # GCC names the .su file after the object, its last suffix replaced.
  string(REGEX REPLACE "\\.[^./]*$" ".su" su "${object}")
  if(NOT EXISTS "${su}")
    fault("no stack usage for ${object}: is it compiled with -fstack-usage?")
    continue()
  endif()
  file(STRINGS "${su}" lines)
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^(.*)\t([0-9]+)\t([a-z,]+)$")
      fault("unreadable line in ${su}: ${line}")
      continue()
    endif()
    set(function "${CMAKE_MATCH_1}")
    set(bytes ${CMAKE_MATCH_2})
    set(kind "${CMAKE_MATCH_3}")
    # file:line:column: before the name, shown as the file's name and line
    if(function MATCHES "^([^:]*):([0-9]+):[0-9]+:(.*)$")
      get_filename_component(file "${CMAKE_MATCH_1}" NAME)
      set(function "${file}:${CMAKE_MATCH_2} ${CMAKE_MATCH_3}")
    endif()
    if(NOT kind STREQUAL "static" AND NOT kind STREQUAL "dynamic,bounded")
      fault("${function}: ${kind} frame of ${bytes} bytes, unbounded")
    endif()
    set(owner "")
    foreach(o IN LISTS owners)
      if(function MATCHES "[ :*&]${o}\\(")
        set(owner ${o})
      endif()
    endforeach()
    # One template, two owners: the float's and the double's instance.
    if(owner STREQUAL "convert_exact" AND function MATCHES "T = double")
      set(owner convert_exact_double)
    endif()
    if(owner)
      math(EXPR ${owner}_seen "${${owner}_seen} + 1")
      list(GET ${owner}_bound 0 least)
      list(GET ${owner}_bound 1 most)
      message("${owner}: ${bytes} bytes (bound ${least} to ${most})")
      if(bytes LESS least)
        fault("${function}: ${bytes} bytes, less than its buffers' ${least}: the buffers moved")
      elseif(bytes GREATER most)
        fault("${function}: ${bytes} bytes, more than its buffers and the slack, ${most}")
      endif()
      if(owner STREQUAL "numora_symbol" AND NOT bytes LESS page)
        fault("${function}: ${bytes} bytes on the fast path, a page or more")
      endif()
    else()
      math(EXPR others "${others} + 1")
      if(bytes GREATER largest_other)
        set(largest_other ${bytes})
        set(largest_other_name "${function}")
      endif()
      if(NOT bytes LESS page)
        fault("${function}: ${bytes} bytes, a page or more, outside the exact path's owner")
      endif()
    endif()
  endforeach()
endforeach()

# Every owner is a function of its own: one inlined into its caller would
# put its buffers on the caller's frame.
foreach(owner IN LISTS owners)
  if(NOT ${owner}_seen EQUAL 1)
    fault("${owner} appears ${${owner}_seen} times, not once")
  endif()
endforeach()

message("the ${others} other functions: at most ${largest_other} bytes (${largest_other_name}), "
  "below ${page}")
if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "stack frames:\n  ${text}")
endif()
