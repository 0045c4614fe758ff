# Run by CPack after it has made a package. CPack's own tarball takes its members in
# the order the file system lists them and with the owner of the files, so the
# tarball is written again from the same staged tree by GNU tar: members in name
# order, owned by root, with the times of the commit and fixed modes, compressed
# without a name or time in the gzip header.
if(NOT CPACK_GENERATOR STREQUAL "TGZ")
  return()
endif()
set(times)
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(times --mtime=@$ENV{SOURCE_DATE_EPOCH})
endif()
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  execute_process(
    COMMAND tar --create --format=gnu --sort=name ${times} --owner=0 --group=0
                --numeric-owner --mode=u=rwX,go=rX
                --directory=${CPACK_TOPLEVEL_DIRECTORY} ${CPACK_PACKAGE_FILE_NAME}
    COMMAND gzip -9n
    OUTPUT_FILE ${package} RESULTS_VARIABLE statuses)
  if(NOT statuses STREQUAL "0;0")
    message(FATAL_ERROR "tar and gzip ended with ${statuses} on ${package}")
  endif()
endforeach()
