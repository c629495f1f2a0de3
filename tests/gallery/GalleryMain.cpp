#include "tests/gallery/Gallery.h"
#include "tests/support/PngFile.h"
#include "tests/support/TemporaryHome.h"

#include <iostream>

// Usage: editor_gallery [folder]. Without a folder the pictures land in
// editor-gallery/ next to the program. Exits with 1 when a picture did not land.
namespace tw::test
{
void installLenientX11ErrorHandler();
}

namespace tw::gallery
{
Folder::Folder (juce::File folder)
    : location (std::move (folder))
{
}

void Folder::write (const juce::Image& image, const juce::String& name)
{
    const auto file = location.getChildFile (name);

    if (tw::test::writePng (image, file))
        std::cout << file.getFullPathName() << "\n";
    else
        failures.add (name);
}
} // namespace tw::gallery

int main (int argc, char** argv)
{
    tw::test::installLenientX11ErrorHandler();
    const juce::ScopedJuceInitialiser_GUI initialiser;

    const auto location = argc > 1 ? juce::File::getCurrentWorkingDirectory().getChildFile (argv[1])
                                   : juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("editor-gallery");

    if (! location.createDirectory())
    {
        std::cerr << "cannot make " << location.getFullPathName() << "\n";
        return 1;
    }

    juce::StringArray failures;

    {
        // The sheets save presets and settings: never into the user's own folders.
        const tw::test::TemporaryHome home;
        tw::gallery::Folder folder (location);

        for (const auto writeSheet : { tw::gallery::writeThemeSheet, tw::gallery::writeControlsSheet, tw::gallery::writeHeaderSheet,
                                       tw::gallery::writeSectionSheets, tw::gallery::writeEditorSheet, tw::gallery::writeMenusSheet })
            writeSheet (folder);

        failures = folder.getFailures();
    }

    for (const auto& name : failures)
        std::cerr << "not written: " << name << "\n";

    return failures.isEmpty() ? 0 : 1;
}
