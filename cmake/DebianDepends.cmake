# Included by cpack through CPACK_PROJECT_CONFIG_FILE: the package's Depends, the
# libraries that ZELVIO_SHLIBDEPS_FILES link as dpkg-shlibdeps finds them, then
# ZELVIO_RUNTIME_DEPENDS, what the program loads by itself. ZELVIO_SHLIBDEPS_TREE is
# a scratch folder.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
find_program(DPKG_SHLIBDEPS dpkg-shlibdeps REQUIRED)
# dpkg-shlibdeps wants to run in a source tree, which a control file makes.
set(tree ${ZELVIO_SHLIBDEPS_TREE})
file(REMOVE_RECURSE ${tree})
file(WRITE ${tree}/debian/control "Source: zelvio\n\nPackage: zelvio\nArchitecture: any\n")
set(arguments)
foreach(file ${ZELVIO_SHLIBDEPS_FILES})
  list(APPEND arguments -e ${file})
endforeach()
execute_process(COMMAND ${DPKG_SHLIBDEPS} -O ${arguments} WORKING_DIRECTORY ${tree}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "shlibs:Depends=([^\n]+)")
  message(FATAL_ERROR "dpkg-shlibdeps failed (${rc}): ${out}${err}")
endif()
# Each package once: one the programs link already is not named again.
set(depends "${CMAKE_MATCH_1}")
string(REPLACE ", " ";" runtime "${ZELVIO_RUNTIME_DEPENDS}")
foreach(package ${runtime})
  if(NOT ", ${depends}," MATCHES ", ${package}[ ,]")
    string(APPEND depends ", ${package}")
  endif()
endforeach()
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${depends}")
