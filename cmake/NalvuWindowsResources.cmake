# Windows: each program carries the dog's icon, its version information and a
# manifest (no administrator, per-monitor DPI, UTF-8, Windows 10 and 11),
# compiled in by MinGW's windres.
#   nalvu_windows_resources(<target> <name> <description>)
enable_language(RC)
find_program(NALVU_MAGICK NAMES convert REQUIRED
             DOC "ImageMagick's convert, which makes the Windows icon (Debian package imagemagick)")

set(NALVU_WINDOWS_ICON ${PROJECT_BINARY_DIR}/packaging/windows/nalvu.ico)
set(NALVU_ICON_FRAME ${PROJECT_SOURCE_DIR}/src/assets/skins/Tavallinen/paikka/1.png)
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/packaging/windows)
add_custom_command(
    OUTPUT ${NALVU_WINDOWS_ICON}
    COMMAND ${CMAKE_COMMAND} -DMAGICK=${NALVU_MAGICK} -DFRAME=${NALVU_ICON_FRAME} -DICON=${NALVU_WINDOWS_ICON}
            -P ${PROJECT_SOURCE_DIR}/packaging/windows/make_icon.cmake
    DEPENDS ${NALVU_ICON_FRAME} ${PROJECT_SOURCE_DIR}/packaging/windows/make_icon.cmake
    COMMENT "Making the Windows icon from the resting frame"
    VERBATIM)
add_custom_target(nalvu_windows_icon DEPENDS ${NALVU_WINDOWS_ICON})

function(nalvu_windows_resources target name description)
    set(NALVU_RC_NAME ${name})
    set(NALVU_RC_FILE ${name}.exe)
    set(NALVU_RC_DESCRIPTION ${description})
    set(NALVU_RC_ICON ${NALVU_WINDOWS_ICON})
    set(NALVU_RC_VERSION_DOTS ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)
    set(NALVU_RC_VERSION_COMMAS ${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0)
    set(folder ${PROJECT_BINARY_DIR}/packaging/windows)
    set(NALVU_RC_MANIFEST ${folder}/${name}.manifest)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/nalvu.manifest.in ${NALVU_RC_MANIFEST} @ONLY)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/nalvu.rc.in ${folder}/${name}.rc @ONLY)
    target_sources(${target} PRIVATE ${folder}/${name}.rc)
    set_source_files_properties(${folder}/${name}.rc PROPERTIES OBJECT_DEPENDS
                                "${NALVU_WINDOWS_ICON};${NALVU_RC_MANIFEST}")
    add_dependencies(${target} nalvu_windows_icon)
endfunction()
