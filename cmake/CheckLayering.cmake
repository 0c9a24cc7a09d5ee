# Fails when a source under plugin/ includes a folder its layer may not see. Run as a test:
#   cmake -DPLUGIN_DIR=<path to plugin/> -P CheckLayering.cmake
#
# The audio side is built bottom-up: the tables and filters know nothing of the per-block records
# (a record holds the filters' settings, never the other way round), neither knows the
# processor, and the processor knows nothing of the editor. Inside the editor, widgets know no
# panels, panels know neither the shell nor the processor (they get the parameter tree and
# callbacks), and only the shell puts the two sides together. The plug-in's entry, which gives
# the processor its editor, and the standalone application are above them all.

if(NOT PLUGIN_DIR)
    message(FATAL_ERROR "PLUGIN_DIR is not set")
endif()

get_filename_component(PLUGIN_DIR "${PLUGIN_DIR}" ABSOLUTE)

# Layer -> the folders it may include besides its own.
set(allowed_util "")
set(allowed_parameters "")
set(allowed_blockstate "dsp;parameters")
set(allowed_wavetable "util;parameters")
set(allowed_dsp "parameters;util;wavetable")
set(allowed_capture "dsp;parameters;util;wavetable")
set(allowed_modulation "blockstate;dsp;parameters;util;wavetable")
set(allowed_fx "blockstate;dsp;parameters;util")
set(allowed_voice "blockstate;capture;dsp;modulation;parameters;util;wavetable")
set(allowed_presets "util")
set(allowed_engine "blockstate;capture;dsp;fx;modulation;parameters;presets;util;voice;wavetable")
set(allowed_ui/style "")
set(allowed_ui/widgets "ui/style;parameters;modulation")
set(allowed_ui/panels "ui/style;ui/widgets;parameters;modulation;capture;presets;dsp")
set(allowed_ui/shell "ui/style;ui/widgets;ui/panels;engine;parameters;modulation;capture;presets;util")
set(allowed_entry "engine;ui/shell")
set(allowed_standalone "engine;presets;util")

file(GLOB_RECURSE sources RELATIVE "${PLUGIN_DIR}" "${PLUGIN_DIR}/*.h" "${PLUGIN_DIR}/*.cpp")

set(violations "")
foreach(source IN LISTS sources)
    # The layer is the top folder, or the top two below ui/.
    string(REGEX MATCH "^(ui/[^/]+|[^/]+)/" layer "${source}")
    if(NOT layer)
        continue()
    endif()
    string(REGEX REPLACE "/$" "" layer "${layer}")
    if(NOT DEFINED allowed_${layer})
        list(APPEND violations "${source}: the folder '${layer}' has no place in the layering; add it to cmake/CheckLayering.cmake")
        continue()
    endif()

    file(STRINGS "${PLUGIN_DIR}/${source}" includes REGEX "^#include \"[^\"]+/")
    foreach(line IN LISTS includes)
        string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" included "${line}")
        string(REGEX MATCH "^(ui/[^/]+|[^/]+)/" target "${included}")
        string(REGEX REPLACE "/$" "" target "${target}")
        if(target STREQUAL layer)
            continue()
        endif()
        list(FIND allowed_${layer} "${target}" position)
        if(position EQUAL -1)
            list(APPEND violations "${source} includes ${included}: '${layer}' may not see '${target}'")
        endif()
    endforeach()
endforeach()

if(violations)
    list(JOIN violations "\n  " text)
    message(FATAL_ERROR "Layering broken:\n  ${text}")
endif()
