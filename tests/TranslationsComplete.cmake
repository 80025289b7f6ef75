# Fails when lupdate finds a window text that translations/kelo_en.ts lacks or
# leaves unfinished. Works on a copy: the kept file is never rewritten here.
# -D LUPDATE=... -D TS_FILE=... -D WORK=... -D SOURCES="a.cpp;b.cpp"
# [-D OPTIONS=-pluralonly for a file of counts only]
file(MAKE_DIRECTORY ${WORK})
get_filename_component(name ${TS_FILE} NAME)
set(copy ${WORK}/${name})
configure_file(${TS_FILE} ${copy} COPYONLY)
execute_process(COMMAND ${LUPDATE} -locations none -no-obsolete ${OPTIONS} ${SOURCES} -ts ${copy}
                RESULT_VARIABLE failed OUTPUT_VARIABLE said ERROR_VARIABLE said)
if(failed)
  message(FATAL_ERROR "lupdate failed:\n${said}")
endif()
file(READ ${copy} updated)
string(REGEX MATCHALL "<source>[^<]*</source>[ \n]*<translation type=\"unfinished\"" unfinished "${updated}")
# A count left without one of its forms is unfinished too.
string(REGEX MATCHALL "<source>[^<]*</source>[ \n]*<translation>[ \n]*(<numerusform>[^<]*</numerusform>[ \n]*)*<numerusform></numerusform>"
       emptyForms "${updated}")
list(APPEND unfinished ${emptyForms})
list(LENGTH unfinished count)
if(count GREATER 0)
  string(REPLACE ";" "\n" listed "${unfinished}")
  message(FATAL_ERROR "${count} window texts have no English in ${TS_FILE}:\n${listed}\n"
                      "Run: cmake --build build --target kelo_ui_lupdate, then translate them.")
endif()
file(READ ${TS_FILE} kept)
if(NOT kept STREQUAL updated)
  message(FATAL_ERROR "${TS_FILE} is not as lupdate leaves it (texts gone from the sources?):\n${said}")
endif()
message(STATUS "Every window text has its English.")
