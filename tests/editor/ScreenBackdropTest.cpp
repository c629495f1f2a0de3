#include "editor/EditorScale.h"
#include "editor/PluginEditor.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/support/GuiDriving.h"
#include "tests/support/TemporaryHome.h"
#include "updates/Settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>

// On screen, the step editor and the modulator tabs are opaque and paint what
// stays put from pictures of the window's pixels. A window repaint must show
// exactly what it shows when their parents paint under them again.
namespace
{
using namespace tw::test;

bool sameImages (const juce::Image& a, const juce::Image& b)
{
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly), db (b, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < da.height; ++y)
        if (std::memcmp (da.getLinePointer (y), db.getLinePointer (y), (size_t) (da.width * da.pixelStride)) != 0)
            return false;

    return true;
}

struct Showing
{
    float scale;
    bool inBorderedWindow; // as the standalone app shows it: a resizable border lies under its content

    friend std::ostream& operator<< (std::ostream& out, const Showing& s) { return out << s.scale << (s.inBorderedWindow ? " in a bordered window" : " on the desktop"); }
};

/** An editor on screen at the scale of the test's parameter, a window of its
    own or the content of a resizable window with a border. */
struct OnScreenEditor : ::testing::TestWithParam<Showing>
{
    OnScreenEditor()
    {
        tw::updates::writeSettings ({ { "autoUpdateCheck", "0" } });
        setCleanPatch (processor);
        driver.prepare();

        editor = std::make_unique<TarnwellAudioProcessorEditor> (processor, driver.processor.getUpdateChecker());
        editor->setUiScale (GetParam().scale);

        if (GetParam().inBorderedWindow)
        {
            window = std::make_unique<juce::DocumentWindow> ("Tarnwell", juce::Colours::black, juce::DocumentWindow::closeButton);
            window->setResizable (true, false);
            window->setContentNonOwned (editor.get(), true);
            window->setVisible (true);
        }
        else
        {
            editor->addToDesktop (0);
            editor->setVisible (true);
        }
    }

    ~OnScreenEditor() override
    {
        if (window != nullptr)
            window->clearContentComponent();
    }

    juce::Component& top() { return *editor->getTopLevelComponent(); }

    /** The window pixels of an area of the editor (no platform scale under Xvfb). */
    juce::Rectangle<int> toWindowPixels (juce::Rectangle<float> area) { return top().getLocalArea (editor.get(), area).getSmallestIntegerContainer(); }

    void tick()
    {
        play (driver, 3);
        editor->getMainPanel().refreshFromProcessor();
    }

    /** The window pixels an opaque component covers, painted as it is and
        then with its parents painting under it. */
    std::pair<juce::Image, juce::Image> paintBothWays (juce::Component& component)
    {
        const auto pixels = top().getLocalArea (&component, component.getLocalBounds().toFloat()).getSmallestIntegerContainer();
        const auto fromBackdrop = paintWindowPixels (top(), pixels);
        component.setOpaque (false);
        const auto fromParents = paintWindowPixels (top(), pixels);
        return { fromBackdrop, fromParents };
    }

    TemporaryHome home;
    ProcessorDriver driver;
    TarnwellAudioProcessor& processor = driver.processor;
    std::unique_ptr<TarnwellAudioProcessorEditor> editor;
    std::unique_ptr<juce::DocumentWindow> window;
};

TEST_P (OnScreenEditor, StepEditorPaintsAsItsParentsWouldUnderItAsItPlaysAndChanges)
{
    auto* section = findDescendant<ModulatorSection> (*editor);
    ASSERT_NE (section, nullptr);
    const auto m = section->getSelectedModulator();

    struct Stage
    {
        const char* name;
        int param;
        float value;
    };

    // Steps (a lit column per step), a changed level, and an LFO with its NOW text.
    for (const auto& stage : { Stage { "steps", tw::modParam (m, tw::modRate), 3.0f },
                               Stage { "level changed", tw::modParam (m, tw::modStepLevel0 + 4), 30.0f },
                               Stage { "lfo", tw::modParam (m, tw::modMode), 0.0f } })
    {
        setPlain (processor, stage.param, stage.value);

        for (int t = 0; t < 6; ++t)
        {
            tick();
            auto* stepEditor = section->getStepEditor();
            ASSERT_NE (stepEditor, nullptr);
            ASSERT_TRUE (stepEditor->isOpaque()) << stage.name;

            const auto [fromBackdrop, fromParents] = paintBothWays (*stepEditor);
            EXPECT_TRUE (sameImages (fromBackdrop, fromParents)) << stage.name << ", tick " << t;
        }
    }
}

TEST_P (OnScreenEditor, TabsPaintAsTheirParentsWouldUnderThemWhileTheirMetersMove)
{
    auto* section = findDescendant<ModulatorSection> (*editor);
    ASSERT_NE (section, nullptr);
    int compared = 0;

    // A tab turns opaque when it first repaints on screen: the selected one
    // and the raised ones.
    for (int t = 0; t < 8; ++t)
    {
        tick();

        for (int m = 0; m < tw::numModulators; ++m)
        {
            if (auto& tab = section->getTab (m); tab.isOpaque())
            {
                const auto [fromBackdrop, fromParents] = paintBothWays (tab);
                EXPECT_TRUE (sameImages (fromBackdrop, fromParents)) << "tab " << m << ", tick " << t;
                ++compared;
            }
        }
    }

    EXPECT_GT (compared, 8);
}

TEST_P (OnScreenEditor, APartOfThePanelRepaintsAsTheWholeWindowPaintsIt)
{
    const auto editorPixels = toWindowPixels (editor->getLocalBounds().toFloat());
    const auto whole = paintWindowPixels (top(), editorPixels);

    // The header's title and the strip's caption: the panel's own surface
    // (editor pixels at the default scale, moved to the test's).
    for (const auto atDefault : { juce::Rectangle<float> (30, 5, 301, 47), juce::Rectangle<float> (17, 53, 250, 13) })
    {
        const auto area = toWindowPixels (atDefault * (GetParam().scale / tw::editorScale::defaultScale));
        const auto part = paintWindowPixels (top(), area);
        EXPECT_TRUE (sameImages (part, whole.getClippedImage (area - editorPixels.getPosition()))) << area.toString();
    }
}

// The default scale and the largest, where the window's pixels are finer than the panel's.
INSTANTIATE_TEST_SUITE_P (Scales, OnScreenEditor, ::testing::Values (Showing { 0.85f, false }, Showing { 1.25f, false }, Showing { 0.85f, true }, Showing { 1.25f, true }));
} // namespace
