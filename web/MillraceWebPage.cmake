# The game as a web page: build/web/app/millrace.html with its .js, .wasm and .data (the assets,
# the synthesised sounds and the UI font, preloaded into the page's file system).
set(MILLRACE_WEB_DIR ${PROJECT_SOURCE_DIR}/web)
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
  # Videos are not played in the browser.
  "SHELL:--exclude-file ${PROJECT_SOURCE_DIR}/assets/Videos")
set_property(TARGET millrace APPEND PROPERTY LINK_DEPENDS ${MILLRACE_WEB_DIR}/shell.html ${MILLRACE_WEB_DIR}/page_parameters.js
  ${MILLRACE_WEB_DIR}/library_funcs.json ${MILLRACE_WEB_DIR}/exported_functions.json)
add_dependencies(millrace millrace_audio_clip_files)
