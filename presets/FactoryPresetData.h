#pragma once

namespace tw
{
/** The factory presets built into the program: 106 XML texts, each under a
    resource name made from its file name ("Breathing Gate.twpreset" is
    "Breathing_Gate_twpreset"), ordered by category folder, then file name.
    Any thread.
*/
namespace presetResources
{
    /** The resource names, namedResourceListSize of them. */
    extern const char* const* const namedResourceList;
    extern const int namedResourceListSize;

    /** The bytes of a resource (not null-terminated) and their number; null
        with size 0 for an unknown, empty or null name. */
    const char* getNamedResource (const char* resourceName, int& size);

    /** The file name a resource was made from, or null for an unknown or null name. */
    const char* getResourceOriginalFilename (const char* resourceName);
} // namespace presetResources
} // namespace tw
