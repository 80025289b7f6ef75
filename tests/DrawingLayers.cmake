# Proves the layers of kelo-cli: it links no Qt; every command that does not
# draw runs without mapping a Qt library (the dynamic loader's own record),
# and none but export and import maps the exchange formats' libraries;
# a kelo-cli without its drawing program still shows a base, and picture then
# says it is not available.
#   cmake -DKELO_CLI=… [-DKELO_DRAW=…] -DEXAMPLES=… -DWORK=… -P DrawingLayers.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(base ${EXAMPLES}/dovolena.tab)

function(expect_no_qt what text)
  if(text MATCHES "libQt[^ \n]*")
    message(FATAL_ERROR "${what} brings in ${CMAKE_MATCH_0}")
  endif()
endfunction()

execute_process(COMMAND ldd ${KELO_CLI} OUTPUT_VARIABLE linked RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "ldd ${KELO_CLI} failed")
endif()
expect_no_qt("kelo-cli's libraries" "${linked}")
if(KELO_DRAW)
  # The check would see Qt where it is.
  execute_process(COMMAND ldd ${KELO_DRAW} OUTPUT_VARIABLE drawn)
  if(NOT drawn MATCHES "libQt6Gui")
    message(FATAL_ERROR "kelo-draw links no Qt Gui:\n${drawn}")
  endif()
endif()

set(commands
    "show|${base}" "check|${base}" "advice|${base}" "implications|${base}" "similar|objects|${base}"
    "similar|constructs|${base}" "recommend|${base}|Zimní víkend na horách" "export|${base}|${WORK}/grid.csv"
    "import|${WORK}/grid.csv|${WORK}/new.tab" "order|${base}" "map|${base}")
foreach(entry IN LISTS commands)
  string(REPLACE "|" ";" words "${entry}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env LD_DEBUG=files ${KELO_CLI} ${words}
                  OUTPUT_QUIET ERROR_VARIABLE loaded RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "kelo-cli ${words} exited with ${rc}:\n${loaded}")
  endif()
  if(NOT loaded MATCHES "file=")
    message(FATAL_ERROR "LD_DEBUG recorded nothing for kelo-cli ${words}")
  endif()
  expect_no_qt("kelo-cli ${words}" "${loaded}")
  # Only export and import load the workbook and XML libraries.
  if(NOT words MATCHES "^(export|import);" AND loaded MATCHES "lib(zip|xlsxwriter|pugixml)[^ \n]*")
    message(FATAL_ERROR "kelo-cli ${words} brings in ${CMAKE_MATCH_0}")
  endif()
endforeach()

# kelo-cli alone, without the folder of its drawing program.
file(COPY ${KELO_CLI} DESTINATION ${WORK}/alone/bin)
set(alone ${WORK}/alone/bin/kelo-cli)
execute_process(COMMAND ${alone} show ${base} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT out MATCHES "^O\t" OR NOT err STREQUAL "")
  message(FATAL_ERROR "show without the drawing program: ${rc}\n${out}${err}")
endif()
foreach(words "picture;${base};${WORK}/g.png" "report;${base};Zimní víkend na horách;${WORK}/z.pdf")
  execute_process(COMMAND ${alone} ${words} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  list(GET words 0 command)
  if(NOT rc EQUAL 1 OR NOT out STREQUAL ""
     OR NOT err MATCHES "^kelo-cli: příkaz ${command} není v této sestavě k dispozici: chybí kreslicí program [^\n]*kelo-draw\\.\n$")
    message(FATAL_ERROR "${command} without the drawing program: ${rc}\n${out}${err}")
  endif()
endforeach()
if(EXISTS ${WORK}/g.png OR EXISTS ${WORK}/z.pdf)
  message(FATAL_ERROR "a drawing was written without the drawing program")
endif()

if(KELO_DRAW)
  # Beside its drawing program, kelo-cli draws.
  execute_process(COMMAND ${KELO_CLI} picture ${base} ${WORK}/g.svg --map RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT EXISTS ${WORK}/g.svg)
    message(FATAL_ERROR "picture beside the drawing program: ${rc}\n${err}")
  endif()
endif()
