#pragma once

// The editor's embedded files (the typeface and the header logo), reached
// through here because the generated resource index is private to the library.
namespace tw::UiResources
{
/** One embedded file: its bytes and their count. */
struct EmbeddedFile
{
    const char* data = nullptr;
    int size = 0;
};

/** The bold display typeface, listed as "UiFont.otf". */
EmbeddedFile UiFont_otf();

/** The 512 x 512 header logo with transparency, listed as "MarrowfieldLogo.png". */
EmbeddedFile MarrowfieldLogo_png();

/** Looks a file up by its resource name ("UiFont_otf"); an empty result for an unknown or null name. */
EmbeddedFile getNamedResource (const char* resourceName);

/** The original file name of a resource ("UiFont.otf"); nullptr for an unknown or null name. */
const char* getNamedResourceOriginalFilename (const char* resourceName);
} // namespace tw::UiResources
