# Extracts the marked texts afresh and fails when one of them is not in po/veltrum.pot.
set(fresh ${WORK_DIR}/fresh.pot)
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${SOURCE_DIR} -DWORK_DIR=${WORK_DIR}/sources -DOUTPUT=${fresh}
                        -P ${SOURCE_DIR}/cmake/ExtractMessages.cmake
                RESULT_VARIABLE extracted)
if(NOT extracted EQUAL 0)
  message(FATAL_ERROR "The marked texts could not be extracted")
endif()
# msgcmp reports every message of the second file that the first one lacks.
execute_process(COMMAND ${MSGCMP} --use-untranslated ${SOURCE_DIR}/po/veltrum.pot ${fresh}
                RESULT_VARIABLE compared)
if(NOT compared EQUAL 0)
  message(FATAL_ERROR "po/veltrum.pot lacks texts the sources mark: run cmake --build <build> --target veltrum_pot")
endif()
