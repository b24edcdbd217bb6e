# The page's own files, preloaded into /tarvo: the program's data folder with
# the page's help topics after the program's own.
#   cmake -DSOURCE=data -DPAGE_HELP=web/page-help.hlp -DOUTPUT=folder -P page_data.cmake
file(REMOVE_RECURSE "${OUTPUT}")
file(COPY "${SOURCE}/" DESTINATION "${OUTPUT}")
file(READ "${SOURCE}/Tarvo.hlp" program_help)
file(READ "${PAGE_HELP}" page_help)
file(WRITE "${OUTPUT}/Tarvo.hlp" "${program_help}${page_help}")
