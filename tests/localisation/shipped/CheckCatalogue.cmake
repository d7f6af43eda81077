# Fails when the catalogue leaves a text of the template untranslated (missing, empty or
# fuzzy), or does not compile cleanly (placeholders %1.. kept, header sound).
execute_process(COMMAND ${MSGCMP} ${CATALOGUE} ${TEMPLATE} RESULT_VARIABLE compared)
if(NOT compared EQUAL 0)
  message(FATAL_ERROR "${CATALOGUE} does not translate every text of ${TEMPLATE}")
endif()
execute_process(COMMAND ${MSGFMT} --check --output-file=/dev/null ${CATALOGUE} RESULT_VARIABLE compiled)
if(NOT compiled EQUAL 0)
  message(FATAL_ERROR "${CATALOGUE} does not compile")
endif()
