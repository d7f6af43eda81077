# Installs the catalogues into a fresh prefix and checks that English and every
# translated language lie in the locale folder beside where the program is installed.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX} --component catalogues
                OUTPUT_QUIET RESULT_VARIABLE installed)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "cmake --install failed")
endif()
set(codes en)
foreach(catalogue IN LISTS CATALOGUES)
  get_filename_component(code ${catalogue} NAME_WE)
  list(APPEND codes ${code})
endforeach()
foreach(code IN LISTS codes)
  if(NOT EXISTS ${PREFIX}/${INSTALL_DIR}/locale/${code}/LC_MESSAGES/default.mo)
    message(FATAL_ERROR "${INSTALL_DIR}/locale/${code}/LC_MESSAGES/default.mo is not installed")
  endif()
endforeach()
file(REMOVE_RECURSE ${PREFIX})
