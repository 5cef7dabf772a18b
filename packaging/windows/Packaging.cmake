# The Windows packages: one folder holding the three programs and, beside them, the Qt and
# QScintilla libraries they load, Qt's plugins and the cross compiler's runtime, so that
# each program starts on a Windows machine with nothing else installed; as a ZIP that runs
# where it is unpacked, and as a per-user installer (NSIS.template.in).

# The C++ runtime the programs were linked against, found where the compiler keeps it.
foreach(library libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${library}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${path}")
        find_file(path ${library} PATHS /usr/${ZEBRIK_MINGW_TRIPLE}/lib NO_DEFAULT_PATH
                  NO_CMAKE_FIND_ROOT_PATH REQUIRED)
    endif()
    file(REAL_PATH "${path}" path)
    install(FILES ${path} DESTINATION .)
    unset(path CACHE)
endforeach()

string(REGEX REPLACE "[.]dll[.]a$" ".dll" qscintillaDll "${QSCINTILLA_LIBRARY}")
string(REGEX REPLACE "/lib/lib([^/]*)$" "/bin/\\1" qscintillaDll "${qscintillaDll}")
install(FILES $<TARGET_FILE:Qt6::Core> $<TARGET_FILE:Qt6::Gui> $<TARGET_FILE:Qt6::Widgets>
              ${qscintillaDll}
        DESTINATION .)
install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> DESTINATION platforms)
install(FILES $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin> DESTINATION styles)
install(FILES copyright ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION doc)

set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Zebrik)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY ${ZEBRIK_PACKAGE})
set(CPACK_STRIP_FILES ON)
set(CPACK_NSIS_PACKAGE_NAME "Zebrik crawler tools")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_SOURCE_DIR}/windows/PackageNames.cmake)
set(CPACK_NSIS_MUI_ICON ${CMAKE_CURRENT_SOURCE_DIR}/icons/org.zebrik.Norvale.ico)
set(CPACK_NSIS_MUI_UNIICON ${CMAKE_CURRENT_SOURCE_DIR}/icons/org.zebrik.Norvale.ico)
# Our installer script, in place of CPack's, which installs for all users as administrator.
set(CPACK_MODULE_PATH ${CMAKE_CURRENT_SOURCE_DIR}/windows)
