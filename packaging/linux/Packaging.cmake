# The Linux packages: a launcher, a menu entry, metainfo and icons for each tool.
set(ZEBRIK_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/${ZEBRIK_PACKAGE})

foreach(tool norvale ombrasco ticorda)
    string(SUBSTRING ${tool} 0 1 initial)
    string(SUBSTRING ${tool} 1 -1 rest)
    string(TOUPPER ${initial} initial)
    set(PROGRAM ${initial}${rest})
    set(TOOL ${tool})
    set(id org.zebrik.${PROGRAM})
    # The launcher finds the program folder relative to itself, so an archive unpacked
    # anywhere runs as it lies.
    file(RELATIVE_PATH BIN_TO_PROGRAM_DIR /root/${CMAKE_INSTALL_BINDIR}
         /root/${ZEBRIK_PROGRAM_DIR}/${tool})
    configure_file(launcher.sh.in ${tool} @ONLY)
    install(PROGRAMS ${CMAKE_CURRENT_BINARY_DIR}/${tool} DESTINATION ${CMAKE_INSTALL_BINDIR})

    install(FILES ${id}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    configure_file(${id}.metainfo.xml.in ${id}.metainfo.xml @ONLY)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${id}.metainfo.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    install(FILES icons/${id}.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endforeach()
install(DIRECTORY icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons FILES_MATCHING PATTERN "*.png")
install(FILES copyright ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${ZEBRIK_DOC_DIR})

set(CPACK_GENERATOR TGZ DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
# The libraries come from the executables' links; what they load or draw with at run
# time is named: the X11 platform plugin, and the fonts the windows request (a condensed
# sans for the window font, a face with Arial's metrics for the bold label).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-dejavu-extra, fonts-liberation2")
