# Completes the Turtle files JUCE's LV2 helper writes, so that LV2's own validator finds no
# fault in what the plug-in declares. Run after the helper:
#   cmake -DBUNDLE=<the .lv2 folder> -P TidyLv2Turtle.cmake
#
# - The plug-in carries a maintainer and a release, which describe a project: it is one.
# - The maintainer's mailbox is written as the bare address, which a Turtle reader takes for a
#   file beside the bundle's own; it is a mailto: address.
# - The factory presets in the manifest hold their program under the plug-in's own "Program"
#   state property, which nothing defines; hosts showing a preset's state want a label for it.
# - The editor's description lists ui:noUserResize among its extension data, where it is no
#   extension and, for an editor the musician may resize, not true either; and it offers the
#   options interface, which is extension data, as a feature as well.
if(NOT BUNDLE)
    message(FATAL_ERROR "BUNDLE must be set")
endif()

set(dsp "${BUNDLE}/dsp.ttl")
file(READ "${dsp}" turtle)

string(REGEX REPLACE "foaf:mbox <([^:>]+@[^>]+)>" "foaf:mbox <mailto:\\1>" turtle "${turtle}")
string(REPLACE "\ta lv2:InstrumentPlugin ;" "\ta lv2:InstrumentPlugin , doap:Project ;" turtle "${turtle}")

if(NOT turtle MATCHES "\nplug:Program\n")
    string(APPEND turtle
        "\nplug:Program\n"
        "\ta rdf:Property ;\n"
        "\trdfs:label \"Program\" ;\n"
        "\trdfs:comment \"The factory program a preset starts from.\" .\n")
endif()

function(replace_file path text)
    file(WRITE "${path}.partial" "${text}")
    file(RENAME "${path}.partial" "${path}")
endfunction()

replace_file("${dsp}" "${turtle}")

set(ui "${BUNDLE}/ui.ttl")
file(READ "${ui}" turtle)
string(REPLACE "\t\tui:noUserResize ,\n" "" turtle "${turtle}")
string(REPLACE "lv2:optionalFeature\n\t\tui:resize ,\n\t\topts:interface ,\n"
               "lv2:optionalFeature\n\t\tui:resize ,\n" turtle "${turtle}")
replace_file("${ui}" "${turtle}")
