# Read by CPack before it makes a package: the Debian package's Depends, as dpkg-shlibdeps
# reads them off the program and off print_libraries, which links the print libraries the
# program opens itself the first time it prints (the program's own needed libraries do
# not name them).
if(CPACK_GENERATOR STREQUAL "DEB")
  set(dir "${CPACK_PACKAGE_DIRECTORY}/_CPack_Packages/shlibdeps")
  file(MAKE_DIRECTORY "${dir}/debian")
  file(TOUCH "${dir}/debian/control")
  execute_process(COMMAND dpkg-shlibdeps -O ${CPACK_KD_SHLIBDEPS_FROM} WORKING_DIRECTORY "${dir}"
                  OUTPUT_VARIABLE substvars ERROR_VARIABLE warnings RESULT_VARIABLE failed)
  string(REGEX MATCH "shlibs:Depends=([^\n]*)" found "${substvars}")
  if(failed OR NOT found)
    message(FATAL_ERROR "dpkg-shlibdeps found no dependencies: ${warnings}")
  endif()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CMAKE_MATCH_1}")
endif()
