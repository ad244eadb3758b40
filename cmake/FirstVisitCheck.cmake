# Replays a new player's first visit (scripts/replay-first-visit.txt) on the headless executable from an
# empty data folder, then checks the save file: the story counted as seen and the greeting as shown.
# Arguments: -DEXE=... -DDATA=... -DREPLAY=... -DSHOT=...
file(REMOVE_RECURSE ${DATA})
execute_process(COMMAND ${EXE} --headless --unpaced --seed 1 --data ${DATA} --input ${REPLAY} --frames 7000
                        --screenshot 5300:${SHOT}
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the run ended with ${rc}")
endif()
set(save ${DATA}/files/playdata.dat)
if(NOT EXISTS ${save})
  message(FATAL_ERROR "no save file at ${save}")
endif()
file(READ ${save} body)
string(REGEX MATCH "<key>eventFlag</key>[ \t\r\n]*<array>[^/]*<string>1</string>" story "${body}")
string(FIND "${body}" "<string>24</string>" greeted)
if(NOT story OR greeted EQUAL -1)
  message(FATAL_ERROR "the save does not hold the story and the greeting as seen:\n${body}")
endif()
if(NOT EXISTS ${SHOT})
  message(FATAL_ERROR "no screenshot of the story's last page")
endif()
