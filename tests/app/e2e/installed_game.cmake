# cmake -DBUILD_DIR=... -DPREFIX=... -DVERSION=... -P installed_game.cmake
# Installs the build into PREFIX, then runs the installed game headless from there, with no
# hint of where the source tree is.

file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX} OUTPUT_QUIET RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()

set(game ${PREFIX}/bin/millrace)
execute_process(COMMAND ${game} --version OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "millrace ${VERSION}\n")
  message(FATAL_ERROR "--version: exit ${rc}, printed '${out}'")
endif()

execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=MILLRACE_ASSETS_DIR
          ${game} --headless --frames 60 --data-dir ${PREFIX}/data --dump ${PREFIX}/dump.json
  WORKING_DIRECTORY ${PREFIX}
  ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the installed game failed (exit ${rc}):\n${err}")
endif()
if(NOT err MATCHES "assets from ${PREFIX}/share/millrace/assets")
  message(FATAL_ERROR "the installed game did not use its own assets:\n${err}")
endif()
file(READ ${PREFIX}/dump.json dump)
string(JSON money GET "${dump}" money)
if(NOT money EQUAL 30)
  message(FATAL_ERROR "the installed game's dump is not a fresh game: ${dump}")
endif()
# The capture sample plays its clip from the installed assets too, with the build tree out of reach.
file(WRITE ${PREFIX}/hold.script "down 50% 60%\nwait 1s\n")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=MILLRACE_ASSETS_DIR
          ${game} --headless --quiet --sample capture --script ${PREFIX}/hold.script --data-dir ${PREFIX}/data
          --dump ${PREFIX}/capture.json
  WORKING_DIRECTORY ${PREFIX}
  ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
  message(FATAL_ERROR "the installed capture sample failed (exit ${rc}):\n${err}")
endif()
file(READ ${PREFIX}/capture.json dump)
string(JSON frame GET "${dump}" figures videoFrame)
if(frame LESS 5)
  message(FATAL_ERROR "the installed capture sample did not play its clip: ${dump}")
endif()
# The clip read is the installed one: cut to its header there, it no longer plays, and says so.
set(clip ${PREFIX}/share/millrace/assets/Videos/capture_clip.y4m)
file(READ ${clip} header LIMIT 41)
file(WRITE ${clip} "${header}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=MILLRACE_ASSETS_DIR
          ${game} --headless --quiet --sample capture --script ${PREFIX}/hold.script --data-dir ${PREFIX}/data
  WORKING_DIRECTORY ${PREFIX}
  ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT err MATCHES "video ${clip}: has no frame that can be decoded")
  message(FATAL_ERROR "the installed capture sample did not read its own clip (exit ${rc}):\n${err}")
endif()
foreach(clip coin merge music_loop)
  if(NOT EXISTS ${PREFIX}/share/millrace/assets/audio/${clip}.wav)
    message(FATAL_ERROR "the sound ${clip}.wav was not installed")
  endif()
endforeach()
file(REMOVE_RECURSE ${PREFIX})
