# Helpers shared by the targets of this project. Paths are always taken relative to this
# project's own folders so that the project also builds as a subproject of another build.

# Adds a test executable that links the whole synthesizer (HalvoSynthShared) and GoogleTest, and
# registers its tests with CTest. Extra keywords: ENGINE_ONLY (links the engine alone, for tests
# that need neither the editor nor the plug-in's entry), LABELS (CTest labels, "display" for
# tests that need an X server), LIBRARIES (more libraries to link).
function(halvo_add_test_executable name)
    cmake_parse_arguments(ARG "ENGINE_ONLY" "" "SOURCES;LABELS;LIBRARIES" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    if(ARG_ENGINE_ONLY)
        set(synthesizer HalvoSynthEngine)
    else()
        set(synthesizer HalvoSynthShared)
    endif()
    target_link_libraries(${name} PRIVATE ${synthesizer} GTest::gtest ${ARG_LIBRARIES})
    target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
    # A test that hangs (a reader looping forever, a deadlock) fails after five minutes
    # instead of holding the whole run.
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        PROPERTIES LABELS "${ARG_LABELS}" TIMEOUT 300)
endfunction()
