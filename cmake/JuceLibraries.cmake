# The JUCE modules, each compiled once per build tree, and what a target needs to use them.
#
#   quenrith_juce_config  the modules' headers (as system headers: their warnings are not ours),
#                         the configuration every JUCE translation unit of the tree shares, the
#                         system libraries. Everything that includes JUCE links this.
#   quenrith_juce_base    every module below the plug-in layer (core up to gui_extra, audio
#                         basics, devices, formats, dsp): the product, the tools, the tests and
#                         the skin painter all link this one copy.
#   quenrith_juce         the plug-in layer the product carries: audio_processors without plug-in
#                         hosting, and audio_utils.
#   quenrith_plugin_host  audio_processors with VST3 and LV2 hosting, for the programs that load
#                         plug-ins (the check host, the benchmark's peer host). It is the only
#                         module compiled twice, since the product must not carry hosting.
#
# The modules are compiled with the plug-in's own definitions (JucePlugin_Name and the like), as
# they were when the plug-in's shared code compiled them itself, so `Quenrith` must exist first.

get_target_property(QUENRITH_JUCE_MODULES_DIR juce::juce_core INTERFACE_JUCE_MODULE_PATH)

add_library(quenrith_juce_config INTERFACE)
target_include_directories(quenrith_juce_config SYSTEM INTERFACE ${QUENRITH_JUCE_MODULES_DIR})
target_compile_definitions(quenrith_juce_config INTERFACE
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
    LINUX=1
    $<IF:$<CONFIG:Debug>,DEBUG=1 _DEBUG=1,NDEBUG=1 _NDEBUG=1>
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP=1
    # Only the sound parameters (and JUCE's bypass) should reach a VST3 host.
    JUCE_VST3_EMULATE_MIDI_CC_WITH_PARAMETERS=0
    # Debian's JUCE ignores the LV2URI argument, so the URI is given here.
    JucePlugin_LV2URI="https://fernwickaudio.example/plugins/quenrith"
    JUCE_USE_FLAC=1
    JUCE_USE_OGGVORBIS=1
    JUCE_USE_MP3AUDIOFORMAT=0
    JUCE_MODAL_LOOPS_PERMITTED=1)
# Every JUCE translation unit sees the same set of modules, so that the headers declare the same
# classes everywhere.
set(QUENRITH_JUCE_MODULES juce_core juce_events juce_data_structures juce_graphics juce_gui_basics
    juce_gui_extra juce_audio_basics juce_audio_devices juce_audio_formats juce_dsp
    juce_audio_processors juce_audio_utils)
foreach(module IN LISTS QUENRITH_JUCE_MODULES)
    target_compile_definitions(quenrith_juce_config INTERFACE JUCE_MODULE_AVAILABLE_${module}=1)
endforeach()
target_link_libraries(quenrith_juce_config INTERFACE
    PkgConfig::QUENRITH_SYSLIBS
    juce::juce_recommended_config_flags)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # JUCE 7's inline code trips GCC 12's use-site warnings for its own deprecated members and
    # dangling-pointer false positives, even from system headers.
    target_compile_options(quenrith_juce_config INTERFACE -Wno-deprecated-declarations -Wno-dangling-pointer)
endif()

# Compiles the source files of the given modules (not of their dependencies) into `target`, with
# the modules' own include paths, the plug-in's definitions and the modules' system libraries.
# The framework's own code is compiled without our warning flags.
function(quenrith_compile_juce_modules target)
    foreach(module IN LISTS ARGN)
        get_target_property(sources juce::${module} INTERFACE_SOURCES)
        target_sources(${target} PRIVATE ${sources})
        get_target_property(links juce::${module} INTERFACE_LINK_LIBRARIES)
        foreach(link IN LISTS links)
            string(REGEX REPLACE "^juce::" "" name "${link}")
            if(NOT name IN_LIST QUENRITH_JUCE_MODULES)
                # System libraries and the SDKs' header paths; linking another module would
                # compile its sources here too.
                target_link_libraries(${target} PRIVATE ${link})
            endif()
        endforeach()
    endforeach()
    target_compile_definitions(${target} PRIVATE $<TARGET_PROPERTY:Quenrith,COMPILE_DEFINITIONS>)
    target_link_libraries(${target} PUBLIC quenrith_juce_config)
    target_compile_options(${target} PRIVATE -w)
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
endfunction()

add_library(quenrith_juce_base STATIC)
quenrith_compile_juce_modules(quenrith_juce_base juce_core juce_events juce_data_structures
    juce_graphics juce_gui_basics juce_gui_extra juce_audio_basics juce_audio_devices
    juce_audio_formats juce_dsp)

# The widgets' module and its extras compile at -O1 with GCC: the largest translation unit of the
# tree takes about 50 s of CPU instead of 80 s, and nothing the sound or the drawing waits on is
# in them (painting is juce_graphics, which keeps -O3). A source's options come after the
# framework's -O3.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
    foreach(module juce_gui_basics juce_gui_extra)
        get_target_property(sources juce::${module} INTERFACE_SOURCES)
        set_source_files_properties(${sources} PROPERTIES COMPILE_OPTIONS -O1)
    endforeach()
endif()

add_library(quenrith_juce STATIC)
quenrith_compile_juce_modules(quenrith_juce juce_audio_processors juce_audio_utils)
target_link_libraries(quenrith_juce PUBLIC quenrith_juce_base)

if(QUENRITH_BUILD_TOOLS OR QUENRITH_BUILD_TESTS)
    add_library(quenrith_plugin_host STATIC)
    quenrith_compile_juce_modules(quenrith_plugin_host juce_audio_processors)
    target_compile_definitions(quenrith_plugin_host PUBLIC JUCE_PLUGINHOST_VST3=1 JUCE_PLUGINHOST_LV2=1)
    target_link_libraries(quenrith_plugin_host PUBLIC quenrith_juce_base)
endif()
