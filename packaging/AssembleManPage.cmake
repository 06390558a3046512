# cmake -DTEMPLATE=page.1.in -DVERBS_DIR=dir -DOUTPUT=page.1 -P AssembleManPage.cmake
# Puts the verb files of VERBS_DIR (*.roff, in the order of their names) where the template
# says @VERBS@.
file(GLOB verbs ${VERBS_DIR}/*.roff)
list(SORT verbs)
set(text "")
foreach(verb IN LISTS verbs)
    file(READ ${verb} part)
    string(APPEND text "${part}")
endforeach()
file(READ ${TEMPLATE} template)
string(REPLACE "@VERBS@\n" "${text}" page "${template}")
file(WRITE ${OUTPUT} "${page}")
