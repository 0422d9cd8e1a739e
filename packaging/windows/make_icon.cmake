# Makes the Windows icon (.ico, 16 to 256 pixels) from the resting frame of
# the dog with ImageMagick:
#   cmake -DMAGICK=<convert> -DFRAME=<frame.png> -DICON=<nalvu.ico> -P make_icon.cmake
# The dog is cut to its own pixels first, so it fills each square. Sizes at
# or above the frame's are whole multiples of its pixels (sharp pixel art);
# smaller ones average the pixels they cover.
set(sizes 16 20 24 32 40 48 64 128 256)
get_filename_component(folder "${ICON}" DIRECTORY)
set(pictures)
foreach(size IN LISTS sizes)
    set(picture "${folder}/icon-${size}.png")
    if(size GREATER_EQUAL 128)
        math(EXPR percent "${size} / 128 * 100")
        set(scaling -filter point -resize ${percent}%)
    else()
        set(scaling -filter box -resize ${size}x${size})
    endif()
    execute_process(
        COMMAND "${MAGICK}" "${FRAME}" -trim +repage ${scaling} -background none -gravity center
                -extent ${size}x${size} "PNG32:${picture}"
        RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "could not make the ${size} pixel icon from ${FRAME}")
    endif()
    list(APPEND pictures "${picture}")
endforeach()
execute_process(COMMAND "${MAGICK}" ${pictures} "${ICON}" RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "could not write ${ICON}")
endif()
