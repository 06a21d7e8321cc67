# Installing Quenrith and packaging it for Debian.
#   cmake --install build --prefix PREFIX   (DESTDIR=... stages it elsewhere)
#   cd build && cpack -G DEB                quenrith_<version>_amd64.deb, installed under /usr
# PREFIX/bin/quenrith, PREFIX/lib/lv2/Quenrith.lv2, PREFIX/lib/vst3/Quenrith.vst3,
# PREFIX/share/quenrith/data (the factory data, found on a first start: processor/FactoryDataSearch),
# PREFIX/share/applications/quenrith.desktop and the icon. Release builds are stripped as they are
# installed; the plug-ins export only their format's entry points.

set(QUENRITH_ARTEFACTS ${CMAKE_BINARY_DIR}/Quenrith_artefacts/$<CONFIG>)

# Only the entry points reach a host's symbol lookups; the rest (JUCE, the standard library's
# templates) stays local to the plug-in and cannot clash with the host's own copies.
foreach(format LV2 VST3)
    if(TARGET Quenrith_${format})
        string(TOLOWER ${format} name)
        set(exports ${CMAKE_CURRENT_LIST_DIR}/${name}.exports)
        target_link_options(Quenrith_${format} PRIVATE "LINKER:--version-script=${exports}")
        set_property(TARGET Quenrith_${format} APPEND PROPERTY LINK_DEPENDS ${exports})
    endif()
endforeach()

install(PROGRAMS ${QUENRITH_ARTEFACTS}/Standalone/Quenrith DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME quenrith)
if(TARGET Quenrith_LV2)
    install(DIRECTORY ${QUENRITH_ARTEFACTS}/LV2/Quenrith.lv2 DESTINATION lib/lv2 USE_SOURCE_PERMISSIONS)
endif()
if(TARGET Quenrith_VST3)
    install(DIRECTORY ${QUENRITH_ARTEFACTS}/VST3/Quenrith.vst3 DESTINATION lib/vst3 USE_SOURCE_PERMISSIONS)
endif()
if(TARGET quenrith-factory-data)
    install(DIRECTORY ${QUENRITH_FACTORY_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/quenrith/data)
endif()
install(FILES ${CMAKE_CURRENT_LIST_DIR}/quenrith.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The application icon, painted by the skin painter (tools/skin names its outputs 256 and 48
# pixels square in QUENRITH_ICON_PNG and QUENRITH_ICON_48_PNG).
foreach(icon IN ITEMS "QUENRITH_ICON_PNG;256" "QUENRITH_ICON_48_PNG;48")
    list(GET icon 0 variable)
    list(GET icon 1 size)
    if(${variable})
        install(FILES ${${variable}} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
                RENAME quenrith.png)
    endif()
endforeach()

if(CMAKE_STRIP AND CMAKE_BUILD_TYPE MATCHES "^(Release|MinSizeRel)$")
    install(CODE "
        set(root \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
        file(GLOB binaries \"\${root}/${CMAKE_INSTALL_BINDIR}/quenrith\"
                           \"\${root}/lib/lv2/Quenrith.lv2/*.so\"
                           \"\${root}/lib/vst3/Quenrith.vst3/Contents/*/*.so\")
        foreach(binary \${binaries})
            execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded \"\${binary}\" RESULT_VARIABLE failed)
            if(failed)
                message(FATAL_ERROR \"could not strip \${binary}\")
            endif()
        endforeach()")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quenrith)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR FernwickAudio)
set(CPACK_PACKAGE_CONTACT "FernwickAudio <support@fernwickaudio.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "polyphonic software synthesizer (standalone, LV2 and VST3)")
set(CPACK_PACKAGE_DESCRIPTION "Four oscillators per voice (band-limited shapes, drawn wavetables,
SoundFont 2 instruments) with unison and FM, a stereo multimode filter, envelopes,
LFOs, a modulation matrix, six effects and an arpeggiator, and factory sounds.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://fernwickaudio.example)
# Libraries the binaries link come from dpkg-shlibdeps; the X11 libraries JUCE opens at run time
# for the editor window (and JACK, used when present) are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libx11-6, libxext6, libxcursor1, libxinerama1, libxrandr2, libxrender1")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libjack-jackd2-0 | libjack0")
include(CPack)
