# Fails when a name of the list (one a line, '#' starts a comment) is not among the dynamic
# symbols LIBRARY defines: plug-ins look the functions up by their plain names, so a missing or
# misspelt export only shows when a command is run.
# -DNM=<nm> -DLIBRARY=<shared library> -DLIST=<names file>
cmake_minimum_required(VERSION 3.20)
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
                OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "nm could not read ${LIBRARY}")
endif()
string(REGEX MATCHALL "[^\n]+" symbolLines "${symbols}")
set(exported "")
foreach(line IN LISTS symbolLines)
    if(line MATCHES " ([A-Za-z_][A-Za-z0-9_]*)$")
        list(APPEND exported "${CMAKE_MATCH_1}")
    endif()
endforeach()
file(STRINGS ${LIST} wanted REGEX "^[^#]")
set(missing "")
foreach(name IN LISTS wanted)
    if(NOT name IN_LIST exported)
        list(APPEND missing ${name})
    endif()
endforeach()
if(missing)
    message(FATAL_ERROR "not exported: ${missing}")
endif()
list(LENGTH wanted count)
message(STATUS "all ${count} names exported")
