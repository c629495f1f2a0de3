#include "editor/PluginEditor.h"
#include "plugin/TarnwellPlugin.h"
#include "tests/gallery/Gallery.h"
#include "updates/Release.h"
#include "updates/Settings.h"

// The whole editor as a musician sees it, with the banner of a remembered
// release, at the default scale and at 1.25: editor@0.85.png and editor@1.25.png.
void tw::gallery::writeEditorSheet (Folder& folder)
{
    tw::updates::writeSettings ({ { "autoUpdateCheck", "0" },
                                  { "latestVersion", "1.0.3" },
                                  { "latestPage", "https://" + tw::updates::getMakerHost() + "/tarnwell/1-0-3" } });

    TarnwellPlugin processor;
    TarnwellAudioProcessorEditor editor (processor, processor.getUpdateChecker());
    editor.getMainPanel().refreshFromProcessor(); // the route rows, as the first timer tick makes them

    for (const auto scale : { 0.85f, 1.25f })
    {
        editor.setUiScale (scale);
        folder.write (editor.createComponentSnapshot (editor.getLocalBounds()), "editor@" + juce::String (scale) + ".png");
    }
}
