# Runs at install time (from NalvuInstall.cmake): writes nalvu.desktop with
# the prefix actually installed to. CMAKE_INSTALL_PREFIX here is the install
# step's prefix (without DESTDIR, which file(INSTALL) adds by itself).
if(IS_ABSOLUTE "${NALVU_BINDIR}")
    set(CMAKE_INSTALL_FULL_BINDIR "${NALVU_BINDIR}")
else()
    set(CMAKE_INSTALL_FULL_BINDIR "${CMAKE_INSTALL_PREFIX}/${NALVU_BINDIR}")
endif()
if(IS_ABSOLUTE "${NALVU_APPLICATIONS_DIR}")
    set(applications "${NALVU_APPLICATIONS_DIR}")
else()
    set(applications "${CMAKE_INSTALL_PREFIX}/${NALVU_APPLICATIONS_DIR}")
endif()
configure_file("${NALVU_DESKTOP_TEMPLATE}" "${NALVU_DESKTOP_STAGING}/nalvu.desktop" @ONLY)
file(INSTALL "${NALVU_DESKTOP_STAGING}/nalvu.desktop" DESTINATION "${applications}")
