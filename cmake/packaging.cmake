# The Debian package: `cmake --build BUILD --target package` writes
# network-analyser_<version>_<arch>.deb into BUILD. It holds only the files the
# install rules name (no maintainer scripts: it adds no user to a group and
# touches nothing outside its files); its dependencies come from the binaries.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME network-analyser)
# One version everywhere: the package's is the project's, as the program, the
# manual pages, the metadata and the changelog state it.
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The 网络分析仪 developers")
# The project publishes no address yet: the reserved .invalid domain says so
# plainly (a package needs one) until a distributor gives a real one.
set(CPACK_PACKAGE_CONTACT "The 网络分析仪 developers <network-analyser@packaging.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "front end for a serial impedance analyser (网络分析仪)")
set(CPACK_PACKAGE_DESCRIPTION
"A desktop program for a small impedance analyser on a serial port. The
instrument sweeps 104 frequency points; the program calibrates against a
standard resistor, plots the magnitude and phase of the impedance live, reads
values at a cursor, searches the largest and smallest magnitude and computes an
inductance or a capacitance by the resonance method. Its user interface is
Chinese. The package also holds network-analyser-sim, a simulated instrument on
a pseudo-terminal.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Stripped as Debian strips its binaries: the symbols, and the .comment and
# .note sections (the compiler's version strings) that nothing reads at run
# time. CPack's install has CMAKE_INSTALL_DO_STRIP set; the rule below runs
# after the programs' own install rules.
set(CPACK_STRIP_FILES ON)
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(program network-analyser network-analyser-sim)
      execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment --remove-section=.note
                              \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\"
                      COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The texts need a Chinese font, and Qt's own dialogs their translations.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei | fonts-noto-cjk, qt6-translations-l10n")

include(CPack)
