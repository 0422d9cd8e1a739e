# What `cmake --install` puts in place. The built-in skins live inside the
# binary, so on every system the program itself is enough; the skin kit
# nalvu-skin goes beside it. On Linux a
# desktop entry and an icon made from the standing dog come with it.
#
# Nalvu lists extra skins in the `skin` folder beside its binary and opens
# their files relative to the folder it runs in, so it is always started in
# its own folder. Two layouts:
# - default: <prefix>/bin/nalvu, started in <prefix>/bin by the desktop entry;
# - NALVU_PACKAGE_LAYOUT (Linux packages): the program folder
#   <prefix>/lib/nalvu with the program, its `skin` folder and private copies
#   of SDL3, SDL3_ttf and SDL3_image in lib/ (found through the program's
#   RUNPATH only, so no other program picks them up), and a launcher
#   <prefix>/bin/nalvu that starts the program there. Only programs go into
#   <prefix>/bin. With NALVU_PRIVATE_SDL off (a system whose packages have
#   SDL3) the program uses the system's SDL libraries and has no RUNPATH.
include(GNUInstallDirs)

if(NALVU_PACKAGE_LAYOUT AND NOT WIN32)
    set(NALVU_PROGRAM_DIR lib/nalvu)
    if(NALVU_PRIVATE_SDL)
        # The skin kit shares the private libraries.
        foreach(program nalvu nalvu-skin)
            set_target_properties(${program} PROPERTIES INSTALL_RPATH "\$ORIGIN/lib")
            # RUNPATH rather than the older RPATH: it is the form that
            # LD_LIBRARY_PATH can still override, as users and debuggers expect.
            target_link_options(${program} PRIVATE "LINKER:--enable-new-dtags")
        endforeach()
        install(IMPORTED_RUNTIME_ARTIFACTS SDL3::SDL3-shared SDL3_ttf::SDL3_ttf-shared SDL3_image::SDL3_image-shared
            LIBRARY DESTINATION ${NALVU_PROGRAM_DIR}/lib)
    endif()
    install(TARGETS nalvu RUNTIME DESTINATION ${NALVU_PROGRAM_DIR})
    # The skin kit works on the paths it is given, so <prefix>/bin holds a
    # link to it rather than a launcher that changes folder.
    install(TARGETS nalvu-skin RUNTIME DESTINATION ${NALVU_PROGRAM_DIR})
    install(CODE "
        file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
        file(CREATE_LINK ../${NALVU_PROGRAM_DIR}/nalvu-skin
            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/nalvu-skin\" SYMBOLIC)
    ")
    # The folder for extra skins, there for the user to find.
    install(DIRECTORY DESTINATION ${NALVU_PROGRAM_DIR}/skin)

    # One launcher script for both places it is used: the package's
    # <prefix>/bin/nalvu and the portable archive's `nalvu` beside the
    # program (which is called nalvu-bin there, as the names would clash).
    function(nalvu_launcher output to_program program)
        set(NALVU_LAUNCHER_TO_PROGRAM ${to_program})
        set(NALVU_LAUNCHER_PROGRAM ${program})
        configure_file(${PROJECT_SOURCE_DIR}/packaging/nalvu-launcher.in ${output} @ONLY)
    endfunction()
    nalvu_launcher(${PROJECT_BINARY_DIR}/packaging/system/nalvu ../${NALVU_PROGRAM_DIR} nalvu)
    nalvu_launcher(${PROJECT_BINARY_DIR}/packaging/portable/nalvu . nalvu-bin)
    install(PROGRAMS ${PROJECT_BINARY_DIR}/packaging/system/nalvu DESTINATION ${CMAKE_INSTALL_BINDIR})
else()
    set(NALVU_PROGRAM_DIR ${CMAKE_INSTALL_BINDIR})
    install(TARGETS nalvu nalvu-skin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

if(NOT WIN32)
    # The icon is the built-in skin's resting frame on a transparent square,
    # remade whenever that frame is repainted.
    set(NALVU_ICON_SIZE 128)
    set(icon_frame ${PROJECT_SOURCE_DIR}/src/assets/skins/Tavallinen/paikka/1.png)
    set(icon_file ${PROJECT_BINARY_DIR}/packaging/nalvu.png)
    # Ninja makes an output's folder itself; other generators need it made.
    file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/packaging)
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

    # The desktop entry names the installed binary (or launcher) and starts
    # it in the program's folder. The prefix is known only when installing
    # (`cmake --install --prefix`), so the entry is written then.
    install(CODE "
        set(NALVU_DESKTOP_TEMPLATE \"${PROJECT_SOURCE_DIR}/packaging/nalvu.desktop.in\")
        set(NALVU_DESKTOP_STAGING \"${PROJECT_BINARY_DIR}/packaging/install\")
        set(NALVU_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
        set(NALVU_PROGRAM_DIR \"${NALVU_PROGRAM_DIR}\")
        set(NALVU_APPLICATIONS_DIR \"${CMAKE_INSTALL_DATADIR}/applications\")
        include(\"${CMAKE_CURRENT_LIST_DIR}/NalvuDesktopEntry.cmake\")
    ")
endif()
