# The Debian package: what `cmake --install` puts under the prefix, and CPack's settings.
# scripts/package builds the package; nothing here changes an ordinary build but the small
# generated files of the target velmora_package_files (compressed manual pages and changelog,
# PNG icons), which only packaging builds.

include(GNUInstallDirs)

set(VELMORA_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(VELMORA_PACKAGE_FILES_DIR ${PROJECT_BINARY_DIR}/package-files)
# Installing packages only what is built, so that cpack in a test build does not rebuild the tests.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

install(TARGETS velmora-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(VELMORA_BUILD_GUI)
    install(TARGETS velmora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# Manual pages and the changelog compressed as Debian wants them: gzip -9, no name or time inside.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(VELMORA_GENERATED_PACKAGE_FILES)
foreach(source velmora.1 velmora-cli.1 changelog)
    set(compressed ${VELMORA_PACKAGE_FILES_DIR}/${source}.gz)
    add_custom_command(OUTPUT ${compressed}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${VELMORA_PACKAGE_FILES_DIR}
        COMMAND ${GZIP_PROGRAM} -9 -n -c ${VELMORA_PACKAGING_DIR}/${source} > ${compressed}
        DEPENDS ${VELMORA_PACKAGING_DIR}/${source}
        VERBATIM)
    list(APPEND VELMORA_GENERATED_PACKAGE_FILES ${compressed})
endforeach()

# The PNG icons are drawn from the one SVG.
find_program(RSVG_CONVERT_PROGRAM rsvg-convert)
set(VELMORA_ICON_SIZES 48 128 256)
if(RSVG_CONVERT_PROGRAM)
    foreach(size ${VELMORA_ICON_SIZES})
        set(icon ${VELMORA_PACKAGE_FILES_DIR}/icons/${size}x${size}/velmora.png)
        add_custom_command(OUTPUT ${icon}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${VELMORA_PACKAGE_FILES_DIR}/icons/${size}x${size}
            COMMAND ${RSVG_CONVERT_PROGRAM} -w ${size} -h ${size} -o ${icon} ${VELMORA_PACKAGING_DIR}/velmora.svg
            DEPENDS ${VELMORA_PACKAGING_DIR}/velmora.svg
            VERBATIM)
        list(APPEND VELMORA_GENERATED_PACKAGE_FILES ${icon})
        install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    endforeach()
endif()
add_custom_target(velmora_package_files DEPENDS ${VELMORA_GENERATED_PACKAGE_FILES})

if(VELMORA_BUILD_GUI)
    install(FILES ${VELMORA_PACKAGING_DIR}/velmora.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${VELMORA_PACKAGING_DIR}/org.velmora.Velmora.metainfo.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    install(FILES ${VELMORA_PACKAGING_DIR}/velmora.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
    install(FILES ${VELMORA_PACKAGE_FILES_DIR}/velmora.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
install(FILES ${VELMORA_PACKAGE_FILES_DIR}/velmora-cli.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${VELMORA_PACKAGING_DIR}/copyright ${VELMORA_PACKAGE_FILES_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/velmora)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Velmora developers <packages@velmora.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "airfoil library and full-size rib templates for model aircraft")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# The shared libraries' packages, as dpkg-shlibdeps finds them in the executables.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so no library names them: Qt's own dialogs in Polish, and opening a
# written file with the desktop's program.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, xdg-utils")
# CPack puts the summary on the first line and this below it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Velmora keeps a library of airfoil profiles, shows each profile's thickness
and camber, overlays and blends profiles, and turns them into full-size rib
templates: PDF pages on A4 with a print calibration, DXF drawings in
millimetres, SVG sheets for laser cutters and DAT coordinate files. Ribs can
be cut for sheeting, spar notches and leading- and trailing-edge stock.
.
The package holds the window (velmora) and the command line (velmora-cli).")
include(CPack)

# The package as a user gets it (tests/package/test_package.sh): label "package", part of every
# test run; `ctest -L package` runs it alone. A sanitizer or fuzzing build is no package.
if(VELMORA_BUILD_TESTS AND VELMORA_BUILD_GUI AND NOT VELMORA_SANITIZE AND NOT VELMORA_FUZZ)
    add_test(NAME package COMMAND bash ${PROJECT_SOURCE_DIR}/tests/package/test_package.sh ${PROJECT_BINARY_DIR})
    set_tests_properties(package PROPERTIES LABELS package TIMEOUT 300)
endif()
