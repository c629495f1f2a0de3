#include "plugin/TarnwellPlugin.h"
#include "presets/Favourites.h"
#include "presets/PresetList.h"
#include "tests/editor/EditorMenus.h"
#include "tests/editor/MenuPictures.h"
#include "tests/gallery/Gallery.h"
#include "updates/Settings.h"

// Every menu and drop-down of the editor as it opens on screen, side by side
// under their names, with the settings menu's window sizes as they stand on a
// 1920 x 1080 display: menus.png.
namespace
{
/** The settings menu's "Window size" submenu, opened on its own. */
tw::test::EditorMenu windowSizeMenu (TarnwellAudioProcessorEditor& editor)
{
    return { "window sizes", [&editor]
             {
                 const auto settings = editor.getMainPanel().makeSettingsMenu();

                 for (juce::PopupMenu::MenuItemIterator it (settings); it.next();)
                     if (auto* sizes = it.getItem().subMenu.get())
                         tw::showMenu (*sizes, *tw::test::findButton (editor, "SETTINGS"), {});
             } };
}
} // namespace

void tw::gallery::writeMenusSheet (Folder& folder)
{
    tw::updates::writeSettings ({ { "autoUpdateCheck", "0" } });

    // The display's user area less the standalone's frame.
    TarnwellPlugin processor;
    TarnwellAudioProcessorEditor editor (processor, processor.getUpdateChecker(), [] (const juce::Component&)
                                         {
                                             return tw::unseenWindowFrame.subtractedFrom (juce::Rectangle<int> (1920, 1080)).withZeroOrigin();
                                         });

    // A favourite gives the preset menu its headers; a Steps modulator has a step menu.
    tw::setFavourite (tw::buildPresetList().front().file, true);
    processor.setParameterValue (tw::modParam (0, tw::modMode), 1.0f);
    editor.getMainPanel().refreshFromProcessor();

    auto menus = tw::test::listEditorMenus (editor);
    menus.push_back (windowSizeMenu (editor));

    constexpr int margin = 16, captionHeight = 22;
    std::vector<std::pair<juce::String, juce::Image>> pictures;
    int width = margin, height = 0;

    for (const auto& menu : menus)
    {
        const auto picture = tw::test::pictureMenu (menu.open).image;
        pictures.emplace_back (menu.name, picture);
        width += picture.getWidth() + margin;
        height = std::max (height, picture.getHeight());
    }

    juce::Image sheet (juce::Image::RGB, width, height + captionHeight + 2 * margin, true);
    juce::Graphics g (sheet);
    g.fillAll (tw::Palette::surfaceBottom);
    g.setFont (tw::makeUiFont (tw::FontSize::label));
    int x = margin;

    for (const auto& [name, picture] : pictures)
    {
        g.setColour (tw::Palette::textDim);
        g.drawText (name.toUpperCase(), x, margin, picture.getWidth(), captionHeight, juce::Justification::topLeft);
        g.drawImageAt (picture, x, margin + captionHeight);
        x += picture.getWidth() + margin;
    }

    folder.write (sheet, "menus.png");
}
