# The program as a web page: tarvo.html with tarvo.js, tarvo.wasm and
# tarvo.data (the program's own files, preloaded into /tarvo in memory).
set(TARVO_WEB_DIR ${PROJECT_SOURCE_DIR}/web)
set_target_properties(tarvo PROPERTIES SUFFIX ".html")
target_sources(tarvo PRIVATE ${PROJECT_SOURCE_DIR}/shell/web_page.cpp)
target_link_options(tarvo PRIVATE
  # The two waits of the display yield to the browser and come back.
  "-sASYNCIFY"
  "-sASYNCIFY_IMPORTS=['TarvoPageSleep','TarvoPageYield']"
  "-sASYNCIFY_STACK_SIZE=65536"
  "-sALLOW_MEMORY_GROWTH=1"
  "-sINITIAL_MEMORY=64MB"
  "-sTOTAL_STACK=8MB"
  "-sENVIRONMENT=web"
  "-sEXPORTED_FUNCTIONS=['_main','_TarvoSavePreferences']"
  "-sMINIFY_HTML=0"
  "--shell-file" "${TARVO_WEB_DIR}/shell.html"
  "--pre-js" "${TARVO_WEB_DIR}/page.js"
  "--preload-file" "${PROJECT_SOURCE_DIR}/data@/tarvo"
)
# The page's template and script are inputs of the link.
set_property(TARGET tarvo APPEND PROPERTY LINK_DEPENDS
  ${TARVO_WEB_DIR}/shell.html ${TARVO_WEB_DIR}/page.js)
