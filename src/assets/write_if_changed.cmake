# nalvu_write_if_changed(<file> <text>)
# Writes <text> to <file> only when the file does not hold it already, so an
# unchanged generated file keeps its time stamp and rebuilds nothing.
function(nalvu_write_if_changed file text)
    if(EXISTS "${file}")
        file(READ "${file}" old)
        if(old STREQUAL text)
            return()
        endif()
    endif()
    file(WRITE "${file}" "${text}")
endfunction()
