# The fuzz targets and what they are built from, for fuzz/CMakeLists.txt (the libFuzzer
# programs) and tests/CMakeLists.txt (the suite replays each target's regression inputs).
set(QUENRITH_FUZZ_DIR ${CMAKE_CURRENT_LIST_DIR})

# fuzz/targets.txt: NAME MAX_LEN NEEDS CHECK_RUNS per line.
file(STRINGS ${QUENRITH_FUZZ_DIR}/targets.txt _quenrith_fuzz_lines REGEX "^[a-z]")
set(QUENRITH_FUZZ_READER_TARGETS)
set(QUENRITH_FUZZ_SYNTH_TARGETS)
foreach(line ${_quenrith_fuzz_lines})
    string(REGEX REPLACE "[ \t]+" ";" fields "${line}")
    list(GET fields 0 name)
    list(GET fields 2 needs)
    if(needs STREQUAL "reader")
        list(APPEND QUENRITH_FUZZ_READER_TARGETS ${name})
    elseif(needs STREQUAL "synth")
        list(APPEND QUENRITH_FUZZ_SYNTH_TARGETS ${name})
    else()
        message(FATAL_ERROR "fuzz/targets.txt: ${name} needs 'reader' or 'synth', not '${needs}'")
    endif()
endforeach()

# What the reader targets are built from: the readers and the few pieces they call, none of
# the synth.
set(QUENRITH_FUZZ_READER_SOURCES
    ${PROJECT_SOURCE_DIR}/arp/ArpFiles.cpp
    ${PROJECT_SOURCE_DIR}/engine/SFLoader.cpp
    ${PROJECT_SOURCE_DIR}/engine/SFLoaderLayers.cpp
    ${PROJECT_SOURCE_DIR}/engine/SampleLayers.cpp
    ${PROJECT_SOURCE_DIR}/engine/SF2Writer.cpp
    ${PROJECT_SOURCE_DIR}/processor/DataListing.cpp
    ${PROJECT_SOURCE_DIR}/processor/WaveTable.cpp
    ${PROJECT_SOURCE_DIR}/tools/sf2/SoundFontImport.cpp
    ${PROJECT_SOURCE_DIR}/tools/sf2/SincResampler.cpp)

# Every target with its support, for a program that links the whole synth (the test suite).
set(QUENRITH_FUZZ_ALL_SOURCES
    ${QUENRITH_FUZZ_DIR}/FuzzTarget.cpp ${QUENRITH_FUZZ_DIR}/FuzzFiles.cpp ${QUENRITH_FUZZ_DIR}/FuzzSynth.cpp)
foreach(name ${QUENRITH_FUZZ_READER_TARGETS} ${QUENRITH_FUZZ_SYNTH_TARGETS})
    list(APPEND QUENRITH_FUZZ_ALL_SOURCES ${QUENRITH_FUZZ_DIR}/targets/${name}.cpp)
endforeach()
