#include "editor/WindowShadows.h"
#include "editor/PluginEditor.h"
#include "editor/sections/SaveDialog.h"
#include "tests/editor/EditorFixture.h"
#include "tests/support/GuiDriving.h"
#include "updates/Settings.h"

#include <gtest/gtest.h>

// Under Wine the program's windows open without the semi-transparent windows
// JUCE draws shadows with, which a display without a compositor shows as
// solid black bands. Linux windows never get them; these tests run on Linux
// and under Wine only, so a menu or a dialog is always one window alone.
namespace
{
using WindowShadowsTest = tw::test::EditorFixture;

TEST_F (WindowShadowsTest, MenusAndDialogsOpenNoShadowWindows)
{
    const auto windowsBefore = juce::ComponentPeer::getNumPeers();
    // A window's shadow shows with it; a menu in a process without the focus soon closes.
    const auto windowsOpened = [&]
    {
        return juce::ComponentPeer::getNumPeers() - windowsBefore;
    };

    juce::PopupMenu menu;
    menu.addItem (1, "Init");
    menu.setLookAndFeel (&lookAndFeel);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea ({ 100, 100, 10, 10 }));
    EXPECT_EQ (windowsOpened(), 1) << "the menu";

    juce::PopupMenu::dismissAllActiveMenus();
    ASSERT_TRUE (tw::test::dispatchUntil ([&]
                                          {
                                              return juce::ComponentPeer::getNumPeers() == windowsBefore;
                                          }))
        << "the menu did not close";

    auto dialog = tw::createSaveDialog ("Init", "Gates", lookAndFeel);
    dialog->enterModalState (true);
    EXPECT_EQ (windowsOpened(), 1) << "the save dialog";
    dialog->exitModalState (0);
    dialog->setLookAndFeel (nullptr);
}

TEST_F (WindowShadowsTest, TheAppWindowKeepsItsShadowOnlyWhereItIsShownAndTheEditorItsSize)
{
    tw::updates::writeSettings ({ { "autoUpdateCheck", "0" } });
    TarnwellAudioProcessorEditor editor (*processor, processor->getUpdateChecker());
    const auto size = editor.getLocalBounds().toString().toStdString();
    juce::DocumentWindow window ("Tarnwell", juce::Colours::black, 0);

    window.setContentNonOwned (&editor, true);
    window.setVisible (true);
    EXPECT_TRUE (tw::test::dispatchUntil ([&]
                                          {
                                              return window.isDropShadowEnabled() == tw::windowShadowsAreShown();
                                          }));
    EXPECT_EQ (editor.getLocalBounds().toString().toStdString(), size) << "the editor changed its size";
    window.clearContentComponent();
}
} // namespace
