# The formatter as a library for other programs: the install component
# `dev`, which a plain `cmake --install` leaves out.
#
#   cmake --install BUILD --component dev --prefix PREFIX
#
# puts numora.hpp, convert.h and the headers they need into
# PREFIX/include/numora/, the formatter's static library limbnum as
# PREFIX/lib/libnumora-formatter.a, a CMake package (find_package(numora)
# gives numora::formatter) into PREFIX/lib/cmake/numora/ and a pkg-config
# file into PREFIX/lib/pkgconfig/. Both describe the prefix relative to
# their own place, so the installed tree may be moved as a whole.
#
# The include folder they give is PREFIX/include, so that a program names
# the headers by their folder, <numora/numora.hpp> and <numora/convert.h>,
# and none of them (read.h, write.h, ...) can be mistaken for a header of
# the program's own. The headers include each other by their names alone,
# which the compiler finds beside the including file, in that folder.
#
# The archive is compiled with the plug-in's flags (numora_flags: no
# exceptions or RTTI, hidden visibility), which limbnum takes privately;
# the package gives users only the include folder, C++20 and the link
# options that the archive's objects need, never those compile flags.
include(CMakePackageConfigHelpers)

get_target_property(numora_formatter_header_dir limbnum SOURCE_DIR)
set(numora_formatter_archive
  ${CMAKE_STATIC_LIBRARY_PREFIX}numora-formatter${CMAKE_STATIC_LIBRARY_SUFFIX})
set(numora_formatter_out ${CMAKE_CURRENT_BINARY_DIR}/formatter-package)

# The link options every program of this build takes (the sanitizers'
# runtimes in a sanitized build, nothing in a plain one): the archive's
# objects need them in the user's program too.
get_directory_property(numora_formatter_link_options DIRECTORY ${PROJECT_SOURCE_DIR}
  LINK_OPTIONS)
set(numora_formatter_link_flags "")
if(numora_formatter_link_options)
  list(JOIN numora_formatter_link_options " " numora_formatter_link_flags)
  string(PREPEND numora_formatter_link_flags " ")
endif()

# The headers: the two entry headers, numora.hpp (C++) and convert.h (the
# C-style entries), and every project header they include, directly or
# through another, as the compiler finds them, and no other. The list is
# taken when the component is installed, from the sources as they are then.
# The compiler writes the dependencies of each entry header relative to its
# folder, in make's syntax (continued lines, spaces escaped).
install(CODE "set(numora_formatter_cxx [[${CMAKE_CXX_COMPILER}]])
set(numora_formatter_cxx_std [[${CMAKE_CXX20_STANDARD_COMPILE_OPTION}]])
set(numora_formatter_header_dir [[${numora_formatter_header_dir}]])"
  COMPONENT dev EXCLUDE_FROM_ALL)
install(CODE [[
set(numora_formatter_all "")
foreach(numora_formatter_entry IN ITEMS numora.hpp convert.h)
  execute_process(
    COMMAND "${numora_formatter_cxx}" ${numora_formatter_cxx_std} -x c++ -w -MM -MT headers
      ${numora_formatter_entry}
    WORKING_DIRECTORY "${numora_formatter_header_dir}"
    RESULT_VARIABLE numora_formatter_rc OUTPUT_VARIABLE numora_formatter_deps
    ERROR_VARIABLE numora_formatter_err)
  if(NOT numora_formatter_rc EQUAL 0)
    message(FATAL_ERROR
      "The headers of ${numora_formatter_entry} could not be listed:\n${numora_formatter_err}")
  endif()
  string(REGEX REPLACE "^headers:" "" numora_formatter_deps "${numora_formatter_deps}")
  string(REPLACE "\\\n" " " numora_formatter_deps "${numora_formatter_deps}")
  separate_arguments(numora_formatter_deps UNIX_COMMAND "${numora_formatter_deps}")
  foreach(numora_formatter_h IN LISTS numora_formatter_deps)
    if(IS_ABSOLUTE "${numora_formatter_h}" OR numora_formatter_h MATCHES "^\\.\\./")
      message(FATAL_ERROR
        "${numora_formatter_entry} needs ${numora_formatter_h}, from outside its folder")
    endif()
  endforeach()
  list(APPEND numora_formatter_all ${numora_formatter_deps})
endforeach()
list(REMOVE_DUPLICATES numora_formatter_all)
foreach(numora_formatter_h IN LISTS numora_formatter_all)
  get_filename_component(numora_formatter_sub "${numora_formatter_h}" DIRECTORY)
  if(numora_formatter_sub)
    string(PREPEND numora_formatter_sub "/")
  endif()
  file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/include/numora${numora_formatter_sub}"
    TYPE FILE FILES "${numora_formatter_header_dir}/${numora_formatter_h}")
endforeach()
]] COMPONENT dev EXCLUDE_FROM_ALL)

# The archive, under a name of its own.
install(FILES $<TARGET_FILE:limbnum> DESTINATION lib RENAME ${numora_formatter_archive}
  COMPONENT dev EXCLUDE_FROM_ALL)

# The CMake package: an imported target described by hand rather than an
# exported limbnum, whose private link to numora_flags would have to be
# exported with it.
set(NUMORA_FORMATTER_INCLUDE_DIR include)
set(NUMORA_FORMATTER_ARCHIVE lib/${numora_formatter_archive})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/numora-config.cmake.in
  ${numora_formatter_out}/numora-config.cmake
  INSTALL_DESTINATION lib/cmake/numora
  PATH_VARS NUMORA_FORMATTER_INCLUDE_DIR NUMORA_FORMATTER_ARCHIVE)
# Versions 0.x change their interface with the minor number.
write_basic_package_version_file(${numora_formatter_out}/numora-config-version.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)
install(FILES ${numora_formatter_out}/numora-config.cmake
  ${numora_formatter_out}/numora-config-version.cmake
  DESTINATION lib/cmake/numora COMPONENT dev EXCLUDE_FROM_ALL)

# The pkg-config file.
configure_file(${PROJECT_SOURCE_DIR}/cmake/numora-formatter.pc.in
  ${numora_formatter_out}/numora-formatter.pc @ONLY)
install(FILES ${numora_formatter_out}/numora-formatter.pc DESTINATION lib/pkgconfig
  COMPONENT dev EXCLUDE_FROM_ALL)
