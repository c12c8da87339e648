# The game as a web page: build/web/app/millrace.html with its .js, .wasm and .data (the assets,
# the synthesised sounds and the UI font, preloaded into the page's file system).
set(MILLRACE_WEB_DIR ${PROJECT_SOURCE_DIR}/web)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set_target_properties(millrace PROPERTIES SUFFIX ".html")
set(dejavu /usr/share/fonts/truetype/dejavu)
target_link_options(millrace PRIVATE
  "SHELL:--shell-file ${MILLRACE_WEB_DIR}/shell.html"
  -sMINIFY_HTML=0
  # Options are kept whole (SHELL:) so that CMake does not merge the repeated ones. A `$` would not survive CMake and the shell: the lists come from files.
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${MILLRACE_WEB_DIR}/library_funcs.json"
  "-sEXPORTED_FUNCTIONS=@${MILLRACE_WEB_DIR}/exported_functions.json"
  # The tests read the page's files (a script's dumps) and the dump's text.
  "-sEXPORTED_RUNTIME_METHODS=FS,UTF8ToString"
  # The page's address gives the options.
  "SHELL:--pre-js ${MILLRACE_WEB_DIR}/page_parameters.js"
  -sINITIAL_MEMORY=134217728
  -sTOTAL_STACK=1048576
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${MILLRACE_AUDIO_CLIP_DIR}@/assets/audio"
  "SHELL:--preload-file ${dejavu}/DejaVuSans.ttf@${dejavu}/DejaVuSans.ttf"
  "SHELL:--preload-file ${dejavu}/DejaVuSans-Bold.ttf@${dejavu}/DejaVuSans-Bold.ttf"
  # Videos are not played in the browser; the music loop is synthesised in the page
  # (app/web/web_platform.cpp).
  "SHELL:--exclude-file ${PROJECT_SOURCE_DIR}/assets/Videos"
  "SHELL:--exclude-file ${MILLRACE_AUDIO_CLIP_DIR}/music_loop.wav")
set_property(TARGET millrace APPEND PROPERTY LINK_DEPENDS ${MILLRACE_WEB_DIR}/shell.html ${MILLRACE_WEB_DIR}/page_parameters.js
  ${MILLRACE_WEB_DIR}/library_funcs.json ${MILLRACE_WEB_DIR}/exported_functions.json)
add_dependencies(millrace millrace_audio_clip_files)
target_link_libraries(millrace PRIVATE millrace::synth_clips millrace::engine_audio)

# The fallback font for Chinese, Japanese and Korean names, a package of its own
# (millrace-cjk.data and .js) that the page loads only for the sample that shows such names.
set(cjk_font /usr/share/fonts/truetype/wqy/wqy-microhei.ttc)
set(cjk_out ${CMAKE_CURRENT_BINARY_DIR}/millrace-cjk.data ${CMAKE_CURRENT_BINARY_DIR}/millrace-cjk.js)
add_custom_command(OUTPUT ${cjk_out}
  COMMAND ${Python3_EXECUTABLE} ${EMSCRIPTEN_ROOT_PATH}/tools/file_packager.py millrace-cjk.data
    --preload ${cjk_font}@${cjk_font} --js-output=millrace-cjk.js
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
  DEPENDS ${cjk_font}
  COMMENT "Packaging the CJK fallback font for the web page"
  VERBATIM)
add_custom_target(millrace_cjk_package ALL DEPENDS ${cjk_out})
