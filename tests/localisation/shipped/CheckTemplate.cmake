# Extracts the marked texts afresh and fails when po/veltrum.pot says anything else: a
# text the sources mark and the template lacks, one no source marks any more, a text
# that moved to another file. The template must be what
#   cmake --build <build> --target veltrum_pot
# makes from the sources now; the creation date alone is no difference (the extraction
# leaves it out).
set(fresh ${WORK_DIR}/fresh.pot)
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${SOURCE_DIR} -DWORK_DIR=${WORK_DIR}/sources -DOUTPUT=${fresh}
                        -P ${SOURCE_DIR}/cmake/ExtractMessages.cmake
                RESULT_VARIABLE extracted)
if(NOT extracted EQUAL 0)
  message(FATAL_ERROR "The marked texts could not be extracted")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${SOURCE_DIR}/po/veltrum.pot ${fresh}
                RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
  execute_process(COMMAND diff -u ${SOURCE_DIR}/po/veltrum.pot ${fresh})  # what differs, on the output
  message(FATAL_ERROR "po/veltrum.pot is out of date: run cmake --build <build> --target veltrum_pot, then "
                      "translate the new entries of po/*.po")
endif()
