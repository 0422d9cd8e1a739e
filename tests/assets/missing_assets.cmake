# cmake -DEMBED=<embed_assets.cmake> -DWORK=<scratch folder> -P missing_assets.cmake
# A small catalogue (one skin, two images) with one file of each kind left
# out: embedding it must stop with every missing file named and write no
# source; with every file present it must succeed.
cmake_minimum_required(VERSION 3.25)
set(skins Koe)
set(images "x:2;y:1")
set(all menu.png skins/Koe/definition.nvk skins/Koe/bark.wav skins/Koe/flop.wav
    skins/Koe/x/1.png skins/Koe/x/2.png skins/Koe/y/1.png)
set(left_out menu.png skins/Koe/definition.nvk skins/Koe/flop.wav skins/Koe/x/2.png)

function(embed out_var)
    execute_process(COMMAND ${CMAKE_COMMAND} -DASSET_DIR=${WORK} -DOUTPUT=${WORK}/out.cpp
        "-DSKINS=${skins}" "-DIMAGES=${images}" -P ${EMBED}
        RESULT_VARIABLE status ERROR_VARIABLE error)
    set(${out_var}_status ${status} PARENT_SCOPE)
    set(${out_var}_error "${error}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK})
foreach(name IN LISTS all)
    if(NOT name IN_LIST left_out)
        file(WRITE ${WORK}/${name} "data")
    endif()
endforeach()
embed(partial)
if(partial_status EQUAL 0 OR EXISTS ${WORK}/out.cpp)
    message(FATAL_ERROR "a partial catalogue was embedded (status ${partial_status})")
endif()
foreach(name IN LISTS left_out)
    string(FIND "${partial_error}" "${WORK}/${name}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the error does not name ${name}:\n${partial_error}")
    endif()
endforeach()

foreach(name IN LISTS left_out)
    file(WRITE ${WORK}/${name} "data")
endforeach()
embed(complete)
if(NOT complete_status EQUAL 0 OR NOT EXISTS ${WORK}/out.cpp)
    message(FATAL_ERROR "a complete catalogue failed (status ${complete_status}):\n${complete_error}")
endif()
file(REMOVE_RECURSE ${WORK})
