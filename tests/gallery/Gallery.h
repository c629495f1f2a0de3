#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The editor's gallery: the editor and its parts in their main states, drawn
// off screen and written as PNGs for a person to look at. Each sheet writes
// its pictures at the scales it shows.
namespace tw::gallery
{
/** The folder the pictures land in; remembers the ones that did not. */
class Folder
{
public:
    explicit Folder (juce::File location);

    /** Writes an image as the PNG `name`, replacing an older one. */
    void write (const juce::Image& image, const juce::String& name);

    juce::StringArray getFailures() const { return failures; }

private:
    juce::File location;
    juce::StringArray failures;
};

void writeThemeSheet (Folder&);
void writeControlsSheet (Folder&);
void writeHeaderSheet (Folder&);
void writeSectionSheets (Folder&);
void writeEditorSheet (Folder&);
void writeMenusSheet (Folder&);
} // namespace tw::gallery
