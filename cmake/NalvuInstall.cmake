# What `cmake --install` puts in place. The built-in skins live inside the
# binary, so on every system the program itself is enough. On Linux a
# desktop entry and an icon made from the standing dog come with it.
include(GNUInstallDirs)

install(TARGETS nalvu RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

if(NOT WIN32)
    # The icon is the built-in skin's resting frame on a transparent square,
    # remade whenever that frame is repainted.
    set(NALVU_ICON_SIZE 128)
    set(icon_frame ${PROJECT_SOURCE_DIR}/src/assets/skins/Tavallinen/paikka/1.png)
    set(icon_file ${PROJECT_BINARY_DIR}/packaging/nalvu.png)
    add_executable(nalvu_make_icon ${PROJECT_SOURCE_DIR}/packaging/make_icon.cpp)
    target_link_libraries(nalvu_make_icon PRIVATE SDL3::SDL3 SDL3_image::SDL3_image)
    add_custom_command(
        OUTPUT ${icon_file}
        COMMAND nalvu_make_icon ${icon_frame} ${icon_file} ${NALVU_ICON_SIZE}
        DEPENDS nalvu_make_icon ${icon_frame}
        COMMENT "Making the desktop icon from the resting frame"
        VERBATIM)
    add_custom_target(nalvu_icon ALL DEPENDS ${icon_file})
    install(FILES ${icon_file}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${NALVU_ICON_SIZE}x${NALVU_ICON_SIZE}/apps)

    # The desktop entry names the installed binary and starts it in its own
    # folder, so the skins it lists there are also the ones it opens. The
    # prefix is known only when installing (`cmake --install --prefix`), so
    # the entry is written then.
    install(CODE "
        set(NALVU_DESKTOP_TEMPLATE \"${PROJECT_SOURCE_DIR}/packaging/nalvu.desktop.in\")
        set(NALVU_DESKTOP_STAGING \"${PROJECT_BINARY_DIR}/packaging/install\")
        set(NALVU_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
        set(NALVU_APPLICATIONS_DIR \"${CMAKE_INSTALL_DATADIR}/applications\")
        include(\"${CMAKE_CURRENT_LIST_DIR}/NalvuDesktopEntry.cmake\")
    ")
endif()
