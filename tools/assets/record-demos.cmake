# The replays shipped with the game: campaign levels flown by the autopilot in the headless
# runner, each in a folder of its own, kept as replays/demo-NAME.krp beside the other data.
#   cmake -DHEADLESS=... -DDATA=... -DWORK=... -P record-demos.cmake
# SPDX-FileCopyrightText: 2026 The Kestor Tomavind developers
# SPDX-License-Identifier: MIT
foreach(var HEADLESS DATA WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "record-demos: ${var} is not set")
  endif()
endforeach()

set(demos "0:moon" "2:mars" "5:europa" "13:roink")
file(MAKE_DIRECTORY ${DATA}/replays)
foreach(demo ${demos})
  string(REPLACE ":" ";" parts ${demo})
  list(GET parts 0 level)
  list(GET parts 1 name)
  set(root ${WORK}/${name})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/maps ${root}/save)
  foreach(f data.vtd standard.Fnt menu2.Fnt menu.Fnt begin.fnt audio campaign.cpm)
    file(CREATE_LINK ${DATA}/${f} ${root}/${f} SYMBOLIC)
  endforeach()
  # The level is flown to MISSION COMPLETE and concluded; the shop that follows is left idle.
  execute_process(
    COMMAND ${HEADLESS} --root ${root} --seed 1 --enter level:${level} --autopilot
            --ticks 14000 --fps 12.5
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0 OR NOT EXISTS ${root}/replays/last.krp)
    message(FATAL_ERROR "record-demos: level ${level} was not recorded (${rc}): ${out}")
  endif()
  file(READ ${root}/replays/last.krp header LIMIT 26 HEX)
  # Byte 25 of the header is how the recording ended: 00, the level concluded.
  string(SUBSTRING ${header} 50 2 reason)
  if(NOT reason STREQUAL "00")
    message(FATAL_ERROR "record-demos: the autopilot did not complete level ${level}")
  endif()
  configure_file(${root}/replays/last.krp ${DATA}/replays/demo-${name}.krp COPYONLY)
  file(REMOVE_RECURSE ${root})
endforeach()
