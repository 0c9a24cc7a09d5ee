# Checks the built plug-in bundles as a host would find them. Run as a test:
#   cmake -DARTEFACTS=<the plug-in's artefacts folder for the configuration> -DLV2URI=<uri> -P CheckPluginBundles.cmake
#
# LV2 hosts read the manifest's plug-in URI and binary name as IRIs: a space in either, as
# Debian's JUCE gives by default, hides the plug-in from every host.
if(NOT ARTEFACTS OR NOT LV2URI)
    message(FATAL_ERROR "ARTEFACTS and LV2URI must be set")
endif()

set(lv2 "${ARTEFACTS}/LV2/HALVO SYNTHESIZER.lv2")
set(vst3 "${ARTEFACTS}/VST3/HALVO SYNTHESIZER.vst3")
set(problems "")

if(NOT EXISTS "${lv2}/manifest.ttl")
    string(APPEND problems "no LV2 manifest at ${lv2}\n")
else()
    file(READ "${lv2}/manifest.ttl" manifest)
    if(NOT manifest MATCHES "<${LV2URI}>[ \t\r\n]+a lv2:Plugin")
        string(APPEND problems "the LV2 manifest does not name the plug-in <${LV2URI}>\n")
    endif()
    if(NOT manifest MATCHES "lv2:binary <libHalvoSynthesizer\\.so>")
        string(APPEND problems "the LV2 manifest's binary is not libHalvoSynthesizer.so\n")
    endif()
    if(manifest MATCHES "%20")
        string(APPEND problems "the LV2 manifest holds an escaped space\n")
    endif()
    if(NOT EXISTS "${lv2}/libHalvoSynthesizer.so" OR NOT EXISTS "${lv2}/dsp.ttl")
        string(APPEND problems "the LV2 bundle lacks its library or dsp.ttl\n")
    endif()
endif()

if(NOT EXISTS "${vst3}/Contents/x86_64-linux/HALVO SYNTHESIZER.so")
    string(APPEND problems "no VST3 library at ${vst3}/Contents/x86_64-linux\n")
endif()

foreach(presets IN ITEMS "${lv2}/presets" "${vst3}/Contents/Resources/presets")
    file(GLOB shipped "${presets}/*.halvo")
    list(LENGTH shipped count)
    if(count EQUAL 0)
        string(APPEND problems "no factory presets in ${presets}\n")
    endif()
endforeach()

if(problems)
    message(FATAL_ERROR "${problems}")
endif()
message(STATUS "both bundles look right to a host")
