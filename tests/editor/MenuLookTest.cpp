#include "plugin/TarnwellPlugin.h"
#include "presets/Favourites.h"
#include "presets/PresetList.h"
#include "tests/editor/EditorMenus.h"
#include "tests/editor/MenuPictures.h"
#include "tests/support/TemporaryHome.h"
#include "updates/Settings.h"

#include <gtest/gtest.h>

// Every menu and drop-down of the editor, opened as a user opens it, is drawn
// in the program's one menu look: the same background, item text and header
// text, at the same size whatever the window's size.
namespace
{
using namespace tw::test;

float brightness (juce::Colour c)
{
    return ((float) c.getRed() + (float) c.getGreen() + (float) c.getBlue()) / 3.0f;
}

/** How one row of a menu reads. */
struct RowLook
{
    juce::Colour background;
    juce::Colour text;   // the row's pixel that stands out most from its background
    int glyphHeight = 0; // of the row's first glyph, over the pixels at least half drawn
};

RowLook lookOf (const MenuPicture& menu, size_t rowIndex)
{
    const auto row = menu.rows.at (rowIndex);
    const auto& image = menu.image;
    RowLook look;
    look.background = image.getPixelAt (row.getX() + 2, row.getCentreY());
    look.text = look.background;

    const auto distance = [&] (juce::Colour c)
    {
        return std::abs (brightness (c) - brightness (look.background));
    };

    for (int y = row.getY(); y < row.getBottom(); ++y)
        for (int x = row.getX(); x < row.getRight(); ++x)
            if (const auto c = image.getPixelAt (x, y); distance (c) > distance (look.text))
                look.text = c;

    const auto isGlyph = [&] (int x, int y)
    {
        return distance (image.getPixelAt (x, y)) > 0.5f * distance (look.text);
    };

    int top = row.getBottom(), bottom = row.getY();
    bool inGlyph = false;

    for (int x = row.getX(); x < row.getRight(); ++x)
    {
        bool columnDrawn = false;

        for (int y = row.getY(); y < row.getBottom(); ++y)
        {
            if (isGlyph (x, y))
            {
                columnDrawn = true;
                top = std::min (top, y);
                bottom = std::max (bottom, y);
            }
        }

        if (inGlyph && ! columnDrawn)
            break;

        inGlyph = inGlyph || columnDrawn;
    }

    look.glyphHeight = inGlyph ? bottom - top + 1 : 0;
    return look;
}

class MenuLook : public ::testing::Test
{
protected:
    MenuLook()
    {
        tw::updates::writeSettings ({ { "autoUpdateCheck", "0" } });
        editor = std::make_unique<TarnwellAudioProcessorEditor> (processor, processor.getUpdateChecker(), [] (const juce::Component&)
                                                                 {
                                                                     return juce::Rectangle<int> (2560, 1400);
                                                                 });
    }

    MenuPicture openSettingsMenu() const
    {
        return pictureMenu ([this]
                            {
                                findButton (*editor, "SETTINGS")->onClick();
                            });
    }

    TemporaryHome home;
    TarnwellPlugin processor;
    std::unique_ptr<TarnwellAudioProcessorEditor> editor;
};

TEST_F (MenuLook, EveryMenuAndDropDownSharesTheBackgroundTheItemTextAndTheHeaderText)
{
    // A favourite gives the preset menu its headers; a Steps modulator the step
    // menu. Without routes no modulation item is ticked.
    ASSERT_EQ (tw::setFavourite (tw::buildPresetList().front().file, true), tw::FavouriteChange::written);
    processor.setParameterValue (tw::modParam (0, tw::modMode), 1.0f);

    for (int route = 0; route < tw::numRoutes; ++route)
        processor.clearRoute (route);

    editor->getMainPanel().refreshFromProcessor();

    // The row of plain text (neither ticked nor selected) and the section
    // header (or none) to compare, menu by menu.
    const auto* dropDown = findDescendant<ParamMenu> (*editor);
    ASSERT_NE (dropDown, nullptr);
    const std::pair<size_t, int> rows[] = {
        { 2, 4 },                                                         // "Install preset pack...", "UPDATES"
        { 3, 0 },                                                         // "Init (everything off)", "FAVORITES"
        { 1, 0 },                                                         // "Modulate with Mod 1", the parameter's name
        { 0, -1 },                                                        // "GLOBAL"
        { (size_t) (dropDown->getSelectedItemIndex() == 0 ? 1 : 0), -1 }, // an item not selected
        { 7, 0 },                                                         // "All steps", "STEP 9"
    };
    const auto menus = listEditorMenus (*editor);
    ASSERT_EQ (menus.size(), std::size (rows));

    const auto settings = openSettingsMenu();
    ASSERT_FALSE (settings.rows.empty());
    const auto item = lookOf (settings, 2);
    const auto header = lookOf (settings, 4);

    EXPECT_EQ (item.background, tw::Palette::panel);
    EXPECT_EQ (item.text, tw::Palette::text);
    EXPECT_EQ (header.text, tw::Palette::textDim);
    EXPECT_LT (header.glyphHeight, item.glyphHeight) << "headers are set smaller than items";

    for (size_t i = 0; i < menus.size(); ++i)
    {
        const auto& [itemRow, headerRow] = rows[i];
        const auto* name = menus[i].name;
        const auto menu = pictureMenu (menus[i].open);
        ASSERT_GT (menu.rows.size(), itemRow) << name << " did not open";
        EXPECT_EQ (menu.scale, settings.scale) << name;

        const auto look = lookOf (menu, itemRow);
        EXPECT_EQ (look.background, item.background) << name;
        EXPECT_EQ (look.text, item.text) << name;
        EXPECT_NEAR (look.glyphHeight, item.glyphHeight, 1) << name;

        if (headerRow >= 0)
        {
            const auto headerLook = lookOf (menu, (size_t) headerRow);
            EXPECT_EQ (headerLook.text, header.text) << name;
            EXPECT_NEAR (headerLook.glyphHeight, header.glyphHeight, 1) << name;
        }
    }
}

TEST_F (MenuLook, MenusKeepTheirSizeWhateverTheWindowsSize)
{
    const auto atDefault = openSettingsMenu();
    ASSERT_FALSE (atDefault.rows.empty());

    for (const auto scale : { 0.6f, 1.25f })
    {
        editor->setUiScale (scale);
        const auto menu = openSettingsMenu();
        ASSERT_EQ (menu.rows.size(), atDefault.rows.size()) << scale;
        EXPECT_EQ (menu.image.getBounds(), atDefault.image.getBounds()) << scale;
        EXPECT_EQ (lookOf (menu, 2).glyphHeight, lookOf (atDefault, 2).glyphHeight) << scale;
    }
}
} // namespace
