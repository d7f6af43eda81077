# Fails when the catalogue leaves a text of the template untranslated (missing, empty or
# fuzzy, or a plural form of it empty), or does not compile cleanly (placeholders %1..
# kept, header sound).
execute_process(COMMAND ${MSGCMP} ${CATALOGUE} ${TEMPLATE} RESULT_VARIABLE compared)
if(NOT compared EQUAL 0)
  message(FATAL_ERROR "${CATALOGUE} does not translate every text of ${TEMPLATE}")
endif()
# The tools take a text as translated once its first form is: a later form left empty
# would show an empty text for the counts that pick it.
file(READ ${CATALOGUE} catalogue)
set(form "msgstr\\[[0-9]+\\] \"")
if(catalogue MATCHES "\nmsgid_plural [^\n]*\n(${form}[^\n]*\n)*${form}\"(\n[^\"]|\n?$)")
  message(FATAL_ERROR "${CATALOGUE} leaves a plural form empty:\n${CMAKE_MATCH_0}")
endif()
execute_process(COMMAND ${MSGFMT} --check --output-file=/dev/null ${CATALOGUE} RESULT_VARIABLE compiled)
if(NOT compiled EQUAL 0)
  message(FATAL_ERROR "${CATALOGUE} does not compile")
endif()
