# Extracts the program's translatable texts into the message template (po/veltrum.pot):
#   cmake -DSOURCE_DIR=<repository> -DWORK_DIR=<scratch folder> -DOUTPUT=<file.pot> -P ExtractMessages.cmake
# A text is marked by the call that translates it: T("..."), Translate(...) or
# TranslatedLater("...") for a text translated where it is shown, and the messages the
# layers below the window hand up in their English templates (platform/pure/MessageText.h):
# Said("...") and Counted("singular", "plural", count), whose plural forms the catalogues
# translate. Calls written as
# Translate(QStringLiteral("...")) are marked too: xgettext reads only plain literals, so
# a copy of each source with QStringLiteral(...) unwrapped around its literals is what
# it reads. Locations name the file only, so moving code does not change the template.
cmake_minimum_required(VERSION 3.25)

foreach(variable SOURCE_DIR WORK_DIR OUTPUT)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "ExtractMessages.cmake needs -D${variable}=...")
  endif()
endforeach()
find_program(XGETTEXT xgettext REQUIRED)

set(folders platform scan storage localisation treegrid components dragdrop mainwindow)
set(sources "")
foreach(folder IN LISTS folders)
  file(GLOB_RECURSE found RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${folder}/*.cpp ${SOURCE_DIR}/${folder}/*.h)
  list(APPEND sources ${found})
endforeach()
list(SORT sources)

file(REMOVE_RECURSE ${WORK_DIR})
set(literal "\"([^\"\\\\]|\\\\.)*\"")
set(blank "[ \t\r\n]*")
set(marked_sources "")
foreach(source IN LISTS sources)
  file(READ ${SOURCE_DIR}/${source} text)
  if(NOT text MATCHES "(T|Translate|TranslatedLater|Said|Counted)\\(")
    continue()
  endif()
  string(REGEX REPLACE "QStringLiteral\\((${blank}(${literal}${blank})+)\\)" "\\1" text "${text}")
  file(WRITE ${WORK_DIR}/${source} "${text}")
  list(APPEND marked_sources ${source})
endforeach()

execute_process(
  COMMAND ${XGETTEXT} --language=C++ --qt --from-code=UTF-8 --keyword=T --keyword=Translate --keyword=TranslatedLater
          --keyword=Said --keyword=Counted:1,2
          --sort-output --add-location=file --no-wrap --package-name=Veltrum --msgid-bugs-address=-
          --directory=${WORK_DIR} --output=${OUTPUT}.new ${marked_sources}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "xgettext failed")
endif()

# A template that says the same is left as it is; the creation date alone is no change.
file(READ ${OUTPUT}.new template)
file(REMOVE ${OUTPUT}.new)
string(REGEX REPLACE "\"POT-Creation-Date: [^\"]*\"\n" "" template "${template}")
string(REPLACE "charset=CHARSET" "charset=UTF-8" template "${template}")
file(CONFIGURE OUTPUT ${OUTPUT} CONTENT "${template}" @ONLY)
