# The shipped build (the Debian package's, tools/check-install.sh's
# build/package): -DNA_DISTRIBUTION_FLAGS=ON compiles and links with the flags
# dpkg-buildflags gives with every hardening feature on: the stack protector,
# _FORTIFY_SOURCE's checked string and memory functions, a read-only relocation
# table and every symbol bound at start (relro, bindnow). Configure it with
# -DCMAKE_BUILD_TYPE=None, as Debian's own builds do, so that the optimisation
# and debugging flags are the distribution's alone. The test and sanitizer
# builds leave it off.
option(NA_DISTRIBUTION_FLAGS "Compile and link with the distribution's hardening flags (dpkg-buildflags)" OFF)
if(NA_DISTRIBUTION_FLAGS)
  find_program(NA_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
  # Run from the source folder: its -ffile-prefix-map maps that folder to ".".
  function(na_dpkg_buildflags kind out)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all ${NA_DPKG_BUILDFLAGS} --get ${kind}
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
      COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    set(${out} ${flags} PARENT_SCOPE)
  endfunction()
  na_dpkg_buildflags(CPPFLAGS NA_DISTRIBUTION_CPPFLAGS)
  na_dpkg_buildflags(CXXFLAGS NA_DISTRIBUTION_CXXFLAGS)
  na_dpkg_buildflags(LDFLAGS NA_DISTRIBUTION_LDFLAGS)
  add_compile_options(${NA_DISTRIBUTION_CPPFLAGS} ${NA_DISTRIBUTION_CXXFLAGS})
  add_link_options(${NA_DISTRIBUTION_LDFLAGS})
  message(STATUS "Distribution flags: ${NA_DISTRIBUTION_CPPFLAGS} ${NA_DISTRIBUTION_CXXFLAGS} | ${NA_DISTRIBUTION_LDFLAGS}")
endif()
