/*
 * Passes preset lookups on to the generated resource tables, but stops null names (and, for the
 * bytes, empty ones) before they reach those lookups.
 */
#include "presets/FactoryPresetData.h"

#include <TarnwellPresetResources.h>

namespace tw::presetResources
{
const char* const* const namedResourceList = TarnwellPresetResources::namedResourceList;
const int namedResourceListSize = TarnwellPresetResources::namedResourceListSize;

// The generated lookups dereference the name without a check.
const char* getNamedResource (const char* resourceName, int& size)
{
    // Zeroed first, so a refused name still reports size 0.
    size = 0;

    if (resourceName == nullptr || *resourceName == 0)
        return nullptr;

    return TarnwellPresetResources::getNamedResource (resourceName, size);
}

const char* getResourceOriginalFilename (const char* resourceName)
{
    if (resourceName == nullptr)
        return nullptr;

    return TarnwellPresetResources::getNamedResourceOriginalFilename (resourceName);
}
} // namespace tw::presetResources
