# Runs at install time (from NalvuInstall.cmake): writes nalvu.desktop with
# the prefix actually installed to. CMAKE_INSTALL_PREFIX here is the install
# step's prefix (without DESTDIR, which file(INSTALL) adds by itself).
function(nalvu_full_path out dir)
    if(IS_ABSOLUTE "${dir}")
        set(${out} "${dir}" PARENT_SCOPE)
    else()
        set(${out} "${CMAKE_INSTALL_PREFIX}/${dir}" PARENT_SCOPE)
    endif()
endfunction()
nalvu_full_path(NALVU_DESKTOP_EXEC_DIR "${NALVU_BINDIR}")
nalvu_full_path(NALVU_DESKTOP_PATH "${NALVU_PROGRAM_DIR}")
nalvu_full_path(applications "${NALVU_APPLICATIONS_DIR}")
configure_file("${NALVU_DESKTOP_TEMPLATE}" "${NALVU_DESKTOP_STAGING}/nalvu.desktop" @ONLY)
file(INSTALL "${NALVU_DESKTOP_STAGING}/nalvu.desktop" DESTINATION "${applications}")
