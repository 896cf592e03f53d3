# Run by CPack over the staged tree before it makes the Debian package: the manual page and
# the changelog compressed as Debian keeps them (gzip -9n: no name, no time stamp).
file(GLOB_RECURSE staged_pages "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/man/man1/*.1")
file(GLOB_RECURSE staged_changelogs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/doc/kordane/changelog")
foreach(file IN LISTS staged_pages staged_changelogs)
  execute_process(COMMAND gzip -9nf "${file}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip ${file} failed")
  endif()
endforeach()
