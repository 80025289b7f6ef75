# The layers, checked as the build is configured: a library that must stay
# below another never links it, directly or through what it links.

# Fails the configure step when `target`, or a kelo library it links, links a
# library whose name matches `forbidden`; `why` ends the message. Libraries
# named after `why` are let through, though what they link is checked still.
function(kelo_expect_no_link target forbidden why)
  set(allowed ${ARGN})
  get_target_property(linked ${target} LINK_LIBRARIES)
  get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
  foreach(entry IN LISTS linked interface)
    # A static library's private dependencies come as $<LINK_ONLY:name>.
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" library "${entry}")
    if(library MATCHES "${forbidden}" AND NOT library IN_LIST allowed)
      message(FATAL_ERROR "${target} links ${library}: ${why}")
    endif()
    if(TARGET ${library} AND library MATCHES "^kelo_")
      kelo_expect_no_link(${library} "${forbidden}" "${why}" ${allowed})
    endif()
  endforeach()
endfunction()

# Every check, on the targets this build has; called once all are defined.
function(kelo_check_layers)
  # The foundation knows nothing of grids: it links no library of ours, nor Qt.
  if(TARGET kelo_foundation)
    kelo_expect_no_link(kelo_foundation "^kelo_|^Qt[0-9]*::" "the foundation stays below every other library")
  endif()
  # The knowledge base stands on the foundation alone.
  if(TARGET kelo_model)
    kelo_expect_no_link(kelo_model "^kelo_" "the model links no library of ours but the foundation" kelo_foundation)
  endif()
  # kelo-cli's commands, the core under them and the guide's reader link no Qt.
  foreach(target kelo_cli_lib kelo-exchange kelo-cli kelo_rtf)
    if(TARGET ${target})
      kelo_expect_no_link(${target} "^Qt[0-9]*::|^kelo_drawing$|^kelo_ui$" "the core and kelo-cli stay without Qt")
    endif()
  endforeach()
  # Only exchange/ reads and writes other tools' files: the knowledge base,
  # its analyses and its edits link none of their libraries.
  foreach(target kelo_foundation kelo_model kelo_consultation kelo_elicitation kelo_analysis kelo_editing)
    if(TARGET ${target})
      kelo_expect_no_link(${target} "^kelo_(exchange|xlsx|foreign)$|LIBZIP|PUGIXML|XLSXWRITER|^pugixml|^zip$|xlsxwriter"
                          "other tools' file libraries stay in exchange/")
    endif()
  endforeach()
endfunction()
