/*
 * Thin wrappers over the generated resource index, returning embedded files as data and size pairs
 * and guarding its lookups against a null name.
 */
#include "editor/UiResources.h"

#include <TarnwellUiResources.h>

namespace tw::UiResources
{
EmbeddedFile UiFont_otf()
{
    return { TarnwellUiResources::UiFont_otf, TarnwellUiResources::UiFont_otfSize };
}

EmbeddedFile MarrowfieldLogo_png()
{
    return { TarnwellUiResources::MarrowfieldLogo_png, TarnwellUiResources::MarrowfieldLogo_pngSize };
}

// The generated lookups compare with strcmp, which must never see a null name.
EmbeddedFile getNamedResource (const char* resourceName)
{
    if (resourceName == nullptr)
        return {};

    EmbeddedFile file;
    file.data = TarnwellUiResources::getNamedResource (resourceName, file.size);
    // Returning a fresh empty value on a failed lookup makes the size zero, whatever the generated
    // lookup left in it.
    return file.data != nullptr ? file : EmbeddedFile {};
}

const char* getNamedResourceOriginalFilename (const char* resourceName)
{
    if (resourceName == nullptr)
        return nullptr;

    return TarnwellUiResources::getNamedResourceOriginalFilename (resourceName);
}
} // namespace tw::UiResources
