# Fails when a catalogue lacks a message the sources translate, or holds one
# left empty or fuzzy. Run with -DPO=en.po -DROOT=<source tree>
# -DWORK=<scratch folder>; -DCOUNTS_ONLY=ON checks only the messages that
# count (the Czech catalogue).
set(folders foundation model consultation elicitation analysis editing exchange guide cli drawing)
set(sources "")
foreach(folder ${folders})
  file(GLOB found RELATIVE ${ROOT} ${ROOT}/${folder}/*.cpp ${ROOT}/${folder}/*.h)
  list(APPEND sources ${found})
endforeach()
file(MAKE_DIRECTORY ${WORK})
if(COUNTS_ONLY)
  set(keywords -k --keyword=TranslatedCount:1,2)
else()
  set(keywords --keyword=Translated --keyword=Translatable --keyword=TranslatedCount:1,2)
endif()
execute_process(COMMAND xgettext --language=C++ --from-code=UTF-8 ${keywords} --no-location
                        -o ${WORK}/used.pot ${sources}
                WORKING_DIRECTORY ${ROOT} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "xgettext failed")
endif()
if(EXISTS ${WORK}/used.pot)
  execute_process(COMMAND msgcmp ${PO} ${WORK}/used.pot RESULT_VARIABLE missing)
  if(missing)
    message(FATAL_ERROR "${PO} lacks messages the sources translate (above)")
  endif()
endif()
foreach(kind --untranslated --only-fuzzy)
  execute_process(COMMAND msgattrib ${kind} --no-obsolete ${PO} OUTPUT_VARIABLE unfinished RESULT_VARIABLE failed)
  if(failed OR NOT unfinished STREQUAL "")
    message(FATAL_ERROR "${PO} has messages left unfinished (${kind}):\n${unfinished}")
  endif()
endforeach()
