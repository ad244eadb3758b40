# Whether a frame is drawn must not change the game: replays scripts/replay-side-quest.txt on the headless
# executable twice from an empty data folder, once drawing every frame (--draw) with a screenshot every 100
# frames and once drawing none but the last, and checks that both runs end with the same save and the same
# last screen, and that the save holds the flag of side quest 101's first battle (the quest that the
# chooser's tap opens, 98 frames after the chooser was made).
# Arguments: -DEXE=... -DWORK=... -DREPLAY=... -DFRAMES=...
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/settings.json "{\"developerMenu\": true}\n")
math(EXPR last "${FRAMES}")
set(every --draw)
foreach(f RANGE 100 ${last} 100)
  list(APPEND every --screenshot ${f}:${WORK}/drawn-${f}.png)
endforeach()
list(APPEND every --screenshot ${last}:${WORK}/drawn.png)
foreach(run drawn undrawn)
  if(run STREQUAL "drawn")
    set(shots ${every})
  else()
    set(shots --screenshot ${last}:${WORK}/undrawn.png)
  endif()
  execute_process(COMMAND ${EXE} --settings ${WORK}/settings.json --headless --data ${WORK}/${run} --input ${REPLAY}
                          --frames ${FRAMES} --seed 1 --unpaced ${shots}
                  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the ${run} run ended with ${rc}")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/drawn/files/playdata.dat ${WORK}/undrawn/files/playdata.dat
                RESULT_VARIABLE saves)
if(NOT saves EQUAL 0)
  message(FATAL_ERROR "the saves differ with and without drawn frames: ${WORK}/drawn/files/playdata.dat, ${WORK}/undrawn/files/playdata.dat")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/drawn.png ${WORK}/undrawn.png RESULT_VARIABLE screens)
if(NOT screens EQUAL 0)
  message(FATAL_ERROR "the last screens differ with and without drawn frames: ${WORK}/drawn.png, ${WORK}/undrawn.png")
endif()
file(READ ${WORK}/undrawn/files/playdata.dat body)
# Event flag 31 is set when side quest 101's battle shows its controls page for the first time.
string(REGEX MATCH "<key>eventFlag</key>[ \t\r\n]*<array>([^<]|<string>[0-9]+</string>)*</array>" flags "${body}")
if(NOT flags MATCHES "<string>31</string>")
  message(FATAL_ERROR "side quest 101's battle was not opened:\n${body}")
endif()
