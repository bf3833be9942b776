# Installing retrace like a Linux program (GNU directories), and its Debian package (CPack).
include(GNUInstallDirs)

find_program(HELP2MAN help2man REQUIRED)
find_program(GZIP gzip REQUIRED)

set(PACKAGING_SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/packaging)
set(PACKAGING_OUT ${CMAKE_CURRENT_BINARY_DIR}/packaging)
set(RETRACE_ICON_SIZES 16 22 24 32 48 64 128 256)
set(RETRACE_METAINFO org.retrace.retrace.metainfo.xml)

# The man page is made from the program's own --help and --version, so it cannot drift.
set(MAN_PAGE ${PACKAGING_OUT}/retrace.6.gz)
add_custom_command(
    OUTPUT ${MAN_PAGE}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PACKAGING_OUT}
    COMMAND ${HELP2MAN} --no-info --section=6 --name=${CMAKE_PROJECT_DESCRIPTION}
            --include=${PACKAGING_SOURCE}/retrace.h2m --output=${PACKAGING_OUT}/retrace.6
            $<TARGET_FILE:retrace>
    COMMAND ${GZIP} -9nf ${PACKAGING_OUT}/retrace.6
    DEPENDS retrace ${PACKAGING_SOURCE}/retrace.h2m
    COMMENT "Making the man page from --help"
    VERBATIM)

# The icons are the rotating emblem, drawn anew for each size.
add_executable(make_icons tools/make_icons/make_icons.cpp host/desktop/icon_art.cpp)
target_include_directories(make_icons PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(make_icons PRIVATE PNG::PNG)
set(ICON_FILES)
foreach(size IN LISTS RETRACE_ICON_SIZES)
    list(APPEND ICON_FILES ${PACKAGING_OUT}/icons/retrace-${size}.png)
endforeach()
add_custom_command(
    OUTPUT ${ICON_FILES}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PACKAGING_OUT}/icons
    COMMAND make_icons ${PACKAGING_OUT}/icons ${RETRACE_ICON_SIZES}
    DEPENDS make_icons
    COMMENT "Drawing the icons"
    VERBATIM)

set(CHANGELOG ${PACKAGING_OUT}/changelog.gz)
add_custom_command(
    OUTPUT ${CHANGELOG}
    COMMAND ${CMAKE_COMMAND} -E copy ${PACKAGING_SOURCE}/changelog ${PACKAGING_OUT}/changelog
    COMMAND ${GZIP} -9nf ${PACKAGING_OUT}/changelog
    DEPENDS ${PACKAGING_SOURCE}/changelog
    VERBATIM)

add_custom_target(packaging_files ALL DEPENDS ${MAN_PAGE} ${ICON_FILES} ${CHANGELOG})

install(TARGETS retrace RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Where the program looks for its modules: RETRACE_MODULE_DIR under the prefix it lies in.
if(RETRACE_WINDOW)
    install(TARGETS retrace_window_module LIBRARY DESTINATION ${RETRACE_MODULE_DIR})
endif()
install(FILES ${MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${PACKAGING_SOURCE}/retrace.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size IN LISTS RETRACE_ICON_SIZES)
    install(FILES ${PACKAGING_OUT}/icons/retrace-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME retrace.png)
endforeach()
install(FILES ${PACKAGING_SOURCE}/${RETRACE_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES README.md ${PACKAGING_SOURCE}/copyright ${CHANGELOG}
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME retrace)
set(CPACK_PACKAGE_VENDOR "the retrace authors")
set(CPACK_PACKAGE_CONTACT "the retrace authors <maintainers@retrace.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CMAKE_PROJECT_DESCRIPTION}")
# Lines as Debian shows them, under 80 columns.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "retrace plays a short graphics demo in the style of the early 1990s: two"
    "title pictures, an additive sprite trail, a swaying landscape, a rotating"
    "emblem, a fire and an 80x50 text-mode finale, paced frame by frame at the VGA"
    "refresh of 70.086 Hz on a small virtual PC. It can also run without a window"
    "to write exact screenshots of any frame, or record a video through ffmpeg.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Depends come from the shared libraries the binary links; recording is optional.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS ffmpeg)
include(CPack)

if(RETRACE_BUILD_TESTS AND RETRACE_PACKAGE_TESTS AND RETRACE_WINDOW)
    add_test(NAME package_install
             COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/package_test.sh ${CMAKE_CURRENT_BINARY_DIR}
                     ${RETRACE_MODULE_DIR})
    set_tests_properties(package_install PROPERTIES LABELS package TIMEOUT 600)
endif()
