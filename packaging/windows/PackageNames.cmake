# Read by cpack as it packs, so that the names follow the version the build is packed as
# (`cpack -R VERSION`, which packs an upgrade without rebuilding).
set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${CPACK_PACKAGE_VERSION}-win64)
set(CPACK_NSIS_DISPLAY_NAME "${CPACK_NSIS_PACKAGE_NAME} ${CPACK_PACKAGE_VERSION}")
