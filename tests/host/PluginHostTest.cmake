# The built VST3 and LV2 loaded by JUCE's own plug-in hosting classes, as a host would: scanned,
# instantiated, played, saved and restored, and their editors opened.
#
# A host is a program of its own with its own copy of the framework: it does not link
# HalvoSynthShared, whose module code is configured for the synthesizer, but compiles the JUCE
# modules itself with the hosting formats switched on. Of the synthesizer it reads only two plain
# headers and the table of factory programs (no JUCE in them), to know what the plug-in should
# show a host.

add_executable(HalvoPluginHostTests
    "${PROJECT_SOURCE_DIR}/tests/TestMain.cpp"
    "${PROJECT_SOURCE_DIR}/tests/support/XErrors.cpp"
    PluginHostTest.cpp
    "${PROJECT_SOURCE_DIR}/plugin/engine/FactoryPresets.cpp")

target_compile_features(HalvoPluginHostTests PRIVATE cxx_std_20)
target_include_directories(HalvoPluginHostTests PRIVATE
    "${PROJECT_SOURCE_DIR}/tests"
    "${PROJECT_SOURCE_DIR}/plugin")

target_link_libraries(HalvoPluginHostTests PRIVATE
    juce::juce_audio_processors
    juce::juce_gui_extra
    juce::juce_recommended_config_flags
    # Debian's framework draws PNG and JPEG images with the system's libraries.
    PkgConfig::HALVO_IMAGES
    GTest::gtest
    X11::X11)

get_target_property(halvo_lv2_uri HalvoSynth JUCE_LV2URI)
target_compile_definitions(HalvoPluginHostTests PRIVATE
    JUCE_PLUGINHOST_VST3=1
    JUCE_PLUGINHOST_LV2=1
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_MODAL_LOOPS_PERMITTED=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    JUCE_STANDALONE_APPLICATION=1
    # The bundles exactly where the build puts them.
    "HALVO_VST3_BUNDLE=\"$<GENEX_EVAL:$<TARGET_PROPERTY:HalvoSynth_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>\""
    "HALVO_LV2_BUNDLE=\"$<GENEX_EVAL:$<TARGET_PROPERTY:HalvoSynth_LV2,JUCE_PLUGIN_ARTEFACT_FILE>>\""
    "HALVO_LV2_URI=\"${halvo_lv2_uri}\"")

# GCC 12 reports a false overflow inside JUCE's reference counting in optimised builds.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(HalvoPluginHostTests PRIVATE -Wno-stringop-overflow)
endif()
set_source_files_properties(PluginHostTest.cpp PROPERTIES
    COMPILE_OPTIONS "-Wall;-Wextra;-Wshadow;-Wnon-virtual-dtor;-Woverloaded-virtual")

# The tests load what the build has just made, never an older copy.
add_dependencies(HalvoPluginHostTests HalvoSynth_VST3 HalvoSynth_LV2)

# The editors need an X display: make test runs the suite under a virtual one.
gtest_discover_tests(HalvoPluginHostTests
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS "host" TIMEOUT 300)
