# talven_library(NAME SOURCES... [LIBS ...]): one library per source folder.
function(talven_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

# talven_test(NAME SOURCES... LIBS ...): a GoogleTest executable registered with CTest.
function(talven_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    # The files the programs keep for the user go to a documents folder of the build's, never
    # to the real one (a test that looks at them points the variable at a folder of its own).
    # Set by the command that runs the test, as the test properties take one variable each.
    set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR
        env "XDG_DOCUMENTS_DIR=${CMAKE_BINARY_DIR}/test-documents")
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
            ENVIRONMENT_MODIFICATION "TALVEN_BIN=set:${CMAKE_BINARY_DIR}/bin"
        TIMEOUT 600)
endfunction()

# The Debian interpreter, which has pandas, dbfread and PIL from Debian's packages; a python3
# earlier on PATH (pyenv and the like) may lack them.
find_program(TALVEN_DEBIAN_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT TALVEN_DEBIAN_PYTHON)
    find_program(TALVEN_DEBIAN_PYTHON NAMES python3 REQUIRED)
endif()
