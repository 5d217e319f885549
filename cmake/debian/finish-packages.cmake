# Run by cpack after the packages are written, to finish two things CPack
# does not do the Debian way:
# - the library package: CPack gives a package with a shared library postinst
#   and postrm scripts that call ldconfig; Debian uses the ldconfig trigger
#   (the package's triggers file) instead, so those two scripts go;
# - the -dbgsym packages: their md5sums name the files by CPack's scratch
#   paths, and they have no documentation folder; the md5sums are written
#   anew and /usr/share/doc/<package>-dbgsym points to <package>'s, as
#   Debian's own debug packages do.
find_program(KINVORA_DPKG_DEB dpkg-deb REQUIRED)

# unpack(DEB TREE), repack(TREE DEB): the package as a folder and back.
function(unpack deb tree)
  file(REMOVE_RECURSE "${tree}")
  execute_process(COMMAND ${KINVORA_DPKG_DEB} -R "${deb}" "${tree}" COMMAND_ERROR_IS_FATAL ANY)
endfunction()
function(repack tree deb)
  execute_process(COMMAND ${KINVORA_DPKG_DEB} --root-owner-group -Zxz -b "${tree}" "${deb}"
    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE "${tree}")
endfunction()

foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  get_filename_component(name "${deb}" NAME)
  set(tree "${deb}.tree")
  if(name MATCHES "^${CPACK_KINVORA_LIBRARY_PACKAGE}_.*\\.deb$")
    unpack("${deb}" "${tree}")
    file(REMOVE "${tree}/DEBIAN/postinst" "${tree}/DEBIAN/postrm")
    repack("${tree}" "${deb}")
  elseif(name MATCHES "^(.+)-dbgsym_.*\\.ddeb$")
    set(package "${CMAKE_MATCH_1}")
    unpack("${deb}" "${tree}")
    file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${tree}" "${tree}/usr/*")
    set(sums "")
    foreach(f IN LISTS files)
      file(MD5 "${tree}/${f}" sum)
      string(APPEND sums "${sum}  ${f}\n")
    endforeach()
    file(WRITE "${tree}/DEBIAN/md5sums" "${sums}")
    file(MAKE_DIRECTORY "${tree}/usr/share/doc")
    file(CREATE_LINK "${package}" "${tree}/usr/share/doc/${package}-dbgsym" SYMBOLIC)
    repack("${tree}" "${deb}")
  endif()
endforeach()
