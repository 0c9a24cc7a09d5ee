#pragma once

#include <array>
#include <utility>
#include <vector>

namespace halvo
{

/** One of the built-in programs offered through the host's program interface: a name and the
    parameter values (in each parameter's own units, choices by item index) that differ from
    the defaults, in the order they are applied. */
struct FactoryPreset
{
    const char* name;
    std::vector<std::pair<const char*, float>> values;
};

inline constexpr int numFactoryPresets = 12;

extern const std::array<FactoryPreset, numFactoryPresets> kFactoryPresets;

} // namespace halvo
