# The distribution's own compiler and linker flags for a build that is to be
# packaged: dpkg-buildflags with every hardening feature (fortified string
# functions, stack protector, read-only relocations bound at start), as
# Debian builds its packages. Off by default, so that developers' and
# sanitizer builds keep their flags and the shared compiler cache.
option(KELO_DISTRIBUTION_FLAGS "Build with the flags dpkg-buildflags gives (hardening=+all)" OFF)

if(KELO_DISTRIBUTION_FLAGS)
  find_program(DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                            ${DPKG_BUILDFLAGS} --get ${kind}
                    OUTPUT_VARIABLE flags_${kind} OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
  string(APPEND CMAKE_CXX_FLAGS " ${flags_CPPFLAGS} ${flags_CXXFLAGS}")
  foreach(kind EXE SHARED MODULE)
    string(APPEND CMAKE_${kind}_LINKER_FLAGS " ${flags_LDFLAGS}")
  endforeach()
  message(STATUS "Distribution flags: ${flags_CPPFLAGS} ${flags_CXXFLAGS} | ${flags_LDFLAGS}")
endif()
