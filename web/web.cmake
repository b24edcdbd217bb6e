# The program as a web page: tarvo.html with tarvo.js, tarvo.wasm and
# tarvo.data (the program's own files, preloaded into /tarvo in memory, with
# the page's help); and the bench page, tarvo-web-bench.html.
set(TARVO_WEB_DIR ${PROJECT_SOURCE_DIR}/web)
if(DEFINED ENV{NODE_PATH})
  set(TARVO_NODE_PATH "$ENV{NODE_PATH}" CACHE STRING "Node modules for emscripten's tools")
else()
  set(TARVO_NODE_PATH "/usr/share/nodejs" CACHE STRING "Node modules for emscripten's tools")
endif()

file(GLOB_RECURSE TARVO_WEB_DATA CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data/*)
# The data folder as the page has it: the help says what the page does differently.
set(TARVO_WEB_DATA_DIR ${CMAKE_BINARY_DIR}/web-data)
add_custom_command(OUTPUT ${TARVO_WEB_DATA_DIR}/Tarvo.hlp
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR}/data
    -DPAGE_HELP=${TARVO_WEB_DIR}/page-help.hlp -DOUTPUT=${TARVO_WEB_DATA_DIR}
    -P ${TARVO_WEB_DIR}/page_data.cmake
  DEPENDS ${TARVO_WEB_DATA} ${TARVO_WEB_DIR}/page-help.hlp ${TARVO_WEB_DIR}/page_data.cmake
  VERBATIM)
add_custom_target(tarvo_web_data DEPENDS ${TARVO_WEB_DATA_DIR}/Tarvo.hlp)

# The threaded build (TARVO_WEB_THREADS, every file compiled with -pthread)
# draws the deepest level on the machine's cores; its threads are started
# with the page, as the program cannot wait for one to start.
option(TARVO_WEB_THREADS "Build the page with WebAssembly threads" OFF)
set(TARVO_WEB_THREAD_OPTIONS "-sENVIRONMENT=web")
if(TARVO_WEB_THREADS)
  set(TARVO_WEB_THREAD_OPTIONS "-sENVIRONMENT=web,worker" "-pthread"
    "-sPTHREAD_POOL_SIZE=navigator.hardwareConcurrency")
endif()

function(tarvo_web_page target shell)
  set_target_properties(${target} PROPERTIES SUFFIX ".html")
  target_link_options(${target} PRIVATE ${TARVO_WEB_THREAD_OPTIONS}
    # The two waits of the display yield to the browser and come back.
    "-sASYNCIFY"
    "-sASYNCIFY_IMPORTS=['TarvoPageSleep','TarvoPageYield']"
    # The drawing's walk never waits: its polls run between its slices
    # (drawing_driver.cpp), so its loop carries no unwinding code.
    "-sASYNCIFY_REMOVE=['*WalkLevelSlice*']"
    "-sASYNCIFY_STACK_SIZE=65536"
    "-sALLOW_MEMORY_GROWTH=1"
    "-sINITIAL_MEMORY=64MB"
    "-sTOTAL_STACK=8MB"
    "-sEXPORTED_FUNCTIONS=['_main','_TarvoSavePreferences','_TarvoWebPaste','_TarvoDocumentUnsaved','_TarvoRecoveryText','_TarvoWebType','_TarvoDocumentText','_TarvoWebOpen','_malloc','_free']"
    "-sMINIFY_HTML=0"
    "--shell-file" "${TARVO_WEB_DIR}/${shell}"
    "--pre-js" "${TARVO_WEB_DIR}/page.js"
    "--preload-file" "${TARVO_WEB_DATA_DIR}@/tarvo"
  )
  # Debian's emscripten runs its JavaScript tools with Debian's node modules,
  # also when the build is started by hand.
  set_property(TARGET ${target} PROPERTY RULE_LAUNCH_LINK
    "${CMAKE_COMMAND} -E env NODE_PATH=${TARVO_NODE_PATH}")
  # The page's template and script and the preloaded files are inputs of the link.
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
    ${TARVO_WEB_DIR}/${shell} ${TARVO_WEB_DIR}/page.js ${TARVO_WEB_DATA_DIR}/Tarvo.hlp)
  add_dependencies(${target} tarvo_web_data)
endfunction()

target_sources(tarvo PRIVATE ${PROJECT_SOURCE_DIR}/shell/web_page.cpp)
tarvo_web_page(tarvo shell.html)

add_executable(tarvo-web-bench ${PROJECT_SOURCE_DIR}/bench/web_bench.cpp
  ${PROJECT_SOURCE_DIR}/shell/web_page.cpp)
target_link_libraries(tarvo-web-bench PRIVATE tarvo_shell tarvo_tool_support)
tarvo_warnings(tarvo-web-bench)
tarvo_web_page(tarvo-web-bench bench.html)
