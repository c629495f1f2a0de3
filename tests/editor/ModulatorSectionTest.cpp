/*
 * Tests the modulator section built on a clean patch at the size the main panel gives it. Each
 * test sets parameters through the processor, then drives the section by tab clicks, control
 * writes or `refresh` calls and checks what it shows and what it writes back. The host listener
 * records gesture begins and ends, so tests can check that every gesture begun was ended. The
 * driver prepares and plays the processor where a test needs modulators that are running.
 */
#include "editor/sections/ModulatorSection.h"
#include "editor/LookAndFeel.h"
#include "tests/editor/EditorTestSupport.h"

#include <gtest/gtest.h>

using namespace tw::test;

namespace
{
// A modulator section of the size the main panel gives it.
struct ModulatorSectionTest : ::testing::Test
{
    // The patch is cleaned before the section is built, so the section's first read sees the clean
    // values; the 1224 by 384 bounds fix the control positions the layout test expects.
    ModulatorSectionTest()
    {
        setCleanPatch (processor);
        section = std::make_unique<ModulatorSection> (processor);
        section->setLookAndFeel (&lookAndFeel);
        section->setBounds (0, 0, 1224, 384);
    }

    // Detaches the look and feel and destroys the section explicitly, in that order, so the
    // section never outlives the look and feel or the processor it refers to.
    ~ModulatorSectionTest() override
    {
        section->setLookAndFeel (nullptr);
        section.reset();
    }

    // Looks among the section's direct children by component ID and casts to the wanted type; a
    // missing or mistyped child throws with its id rather than handing back null.
    template <typename ComponentType = juce::Component>
    ComponentType& child (const juce::String& id) const
    {
        auto* found = dynamic_cast<ComponentType*> (section->findChildWithID (id));
        if (found == nullptr)
            throw std::runtime_error ("no child " + id.toStdString());
        return *found;
    }

    // Clicks 20 pixels in from the tab's top-left corner, a point inside the tab.
    void clickTab (int m) { Mouse (section->getTab (m)).click ({ 20.0f, 20.0f }); }

    TarnwellLookAndFeel lookAndFeel;
    ProcessorDriver driver;
    // Members initialise in declaration order, so this reference to the driver's processor is
    // bound only after the driver exists, and the host listener after both.
    TarnwellAudioProcessor& processor = driver.processor;
    HostListener host { processor };
    std::unique_ptr<ModulatorSection> section;
};
} // namespace

TEST_F (ModulatorSectionTest, ATabBindsEveryControlToItsModulator)
{
    constexpr int m = 2;
    setPlain (processor, tw::modParam (m, tw::modShape), 4.0f);
    setPlain (processor, tw::modParam (m, tw::modRate), 6.0f);
    setPlain (processor, tw::modParam (m, tw::modMode), 0.0f);

    clickTab (m);
    ASSERT_EQ (section->getSelectedModulator(), m);
    EXPECT_EQ (section->getStepEditor()->getModulatorIndex(), m);
    // Menu ids are the plain value plus one: shape 4 shows id 5, and rate 6 shows id 7.
    EXPECT_EQ (child<juce::ComboBox> ("shapeMenu").getSelectedId(), 5);
    EXPECT_EQ (child<juce::ComboBox> ("rateMenu").getSelectedId(), 7);
    EXPECT_TRUE (child<juce::Button> ("lfoButton").getToggleState());

    // Writes through every control reach this modulator's parameters and no other's.
    child<juce::ComboBox> ("rateMenu").setSelectedId (10, juce::sendNotificationSync);
    child<Knob> ("smoothKnob").getSlider().setValue (42.0, juce::sendNotificationSync);
    child<juce::Button> ("followXyButton").setToggleState (false, juce::sendNotificationSync);
    child<juce::Button> ("stepsButton").onClick();

    // Rate id 10 writes plain value 9, the same offset of one the other way.
    EXPECT_EQ (plainValue (processor, tw::modParam (m, tw::modRate)), 9.0f);
    EXPECT_NEAR (plainValue (processor, tw::modParam (m, tw::modSmooth)), 42.0f, 0.01f);
    EXPECT_EQ (plainValue (processor, tw::modParam (m, tw::modFollowsXy)), 0.0f);
    // Clicking Steps writes mode 1, where mode 0 is the LFO.
    EXPECT_EQ (plainValue (processor, tw::modParam (m, tw::modMode)), 1.0f);
    EXPECT_EQ (plainValue (processor, tw::modParam (0, tw::modSmooth)), 0.0f);
    EXPECT_EQ (plainValue (processor, tw::modParam (0, tw::modFollowsXy)), 1.0f);
    EXPECT_TRUE (host.allClosed()) << "every gesture begun was ended";
}

TEST_F (ModulatorSectionTest, SelectingClampsAndTheShownModulatorIsNotRebuilt)
{
    auto* editor = section->getStepEditor();
    section->selectModulator (0);
    EXPECT_EQ (section->getStepEditor(), editor);

    // 7 is past the last modulator, so it clamps to 3, and this selection builds a new step
    // editor.
    section->selectModulator (7);
    EXPECT_EQ (section->getSelectedModulator(), 3);
    editor = section->getStepEditor();

    section->selectModulator (9); // clamps to the one already shown
    EXPECT_EQ (section->getStepEditor(), editor);
}

TEST_F (ModulatorSectionTest, ModeButtonsSwapTheControlsAndTheirPlaces)
{
    setPlain (processor, tw::modParam (0, tw::modMode), 0.0f);
    section->refresh();

    const auto xOf = [this] (const char* id)
    {
        return child (id).isVisible() ? child (id).getX() : -1;
    };
    const auto layoutNow = [&]
    {
        return std::vector<int> { xOf ("shapeMenu"), xOf ("stepsMenu"), xOf ("rateMenu"), xOf ("smoothKnob"), xOf ("swingKnob"), xOf ("phaseKnob") };
    };

    // -1 marks a hidden control: in LFO mode the shape menu shows, and the steps menu and swing
    // knob do not.
    EXPECT_EQ (layoutNow(), (std::vector<int> { 264, -1, 400, 492, -1, 560 }));
    EXPECT_EQ (child ("lfoButton").getBounds(), juce::Rectangle<int> (140, 78, 54, 24));
    EXPECT_EQ (child ("stepsButton").getBounds(), juce::Rectangle<int> (198, 78, 54, 24));
    EXPECT_EQ (child ("followXyButton").getBounds(), juce::Rectangle<int> (194, 106, 112, 20));

    child<juce::Button> ("stepsButton").onClick();
    section->refresh();
    // In Steps mode the steps menu takes the shape menu's place, rate moves left from 400 to 332,
    // and swing appears at 492.
    EXPECT_EQ (layoutNow(), (std::vector<int> { -1, 264, 332, 424, 492, 560 }));
    EXPECT_TRUE (child<juce::Button> ("stepsButton").getToggleState());
    EXPECT_FALSE (child<juce::Button> ("lfoButton").getToggleState());
    // The mode change opens exactly one gesture, on modulator 0's mode and on no other parameter.
    EXPECT_EQ (host.beginCounts(), (std::map<int, int> { { tw::modParam (0, tw::modMode), 1 } }));
    EXPECT_TRUE (host.allClosed());
}

TEST_F (ModulatorSectionTest, RouteRowsAndTheTabsTargetCountFollowTheRoutes)
{
    const auto& tab = section->getTab (0);
    section->refresh();
    EXPECT_EQ (section->getNumRouteRows(), 0);
    EXPECT_EQ (tab.describeTargets(), "no targets");

    const auto route = processor.addRoute (0, tw::filter_cutoff);
    processor.addRoute (1, tw::delay_mix); // another modulator's
    section->refresh();
    EXPECT_EQ (section->getNumRouteRows(), 1);
    EXPECT_EQ (tab.describeTargets(), "1 target");

    processor.addRoute (0, tw::reverb_mix);
    section->refresh();
    EXPECT_EQ (section->getNumRouteRows(), 2);
    EXPECT_EQ (tab.describeTargets(), "2 targets");

    processor.clearRoute (route);
    // Routes are cleared by index; modulator 0's second route is taken to sit at `route + 2`,
    // after modulator 1's route.
    processor.clearRoute (route + 2);
    section->refresh();
    EXPECT_EQ (section->getNumRouteRows(), 0);
}

TEST_F (ModulatorSectionTest, TabsShowTheXySpeedAndTheMeterOfAPlayingModulator)
{
    setPlain (processor, tw::modParam (1, tw::modMode), 0.0f);
    setPlain (processor, tw::modParam (1, tw::modShape), 2.0f);
    setPlain (processor, tw::modParam (1, tw::modRate), 12.0f);
    driver.prepare();

    const struct
    {
        float x;
        const char* text;
    } cases[] = { { 90.0f, "SAW UP  1 Bar x4" }, { 10.0f, "SAW UP  1 Bar /4" }, { 50.0f, "SAW UP  1 Bar" } };

    for (const auto& c : cases)
    {
        setPlain (processor, tw::xy_x, c.x);
        play (driver, 1, 64);
        EXPECT_EQ (section->getTab (1).describeMode(), c.text);
    }

    setPlain (processor, tw::modParam (1, tw::modFollowsXy), 0.0f);
    setPlain (processor, tw::xy_x, 90.0f);
    play (driver, 1, 64);
    EXPECT_EQ (section->getTab (1).describeMode(), "SAW UP  1 Bar") << "a modulator that does not follow the pad";

    setPlain (processor, tw::modParam (1, tw::modMode), 1.0f);
    // The mode text follows the new parameter value without another `play` call.
    EXPECT_EQ (section->getTab (1).describeMode(), "STEPS  1 Bar");

    // With a meter of 12 segments, output 0.5 lights 6, and 0.54 (6.48 segments) still lights 6.
    for (const auto& [output, lit] : { std::pair { 0.5f, 6 }, std::pair { 0.0f, 0 }, std::pair { 1.0f, 12 }, std::pair { 0.54f, 6 } })
    {
        processor.getViewForTesting().publishModulator (1, output, 0.0);
        EXPECT_EQ (section->getTab (1).litMeterSegments(), lit) << output;
    }
}

TEST_F (ModulatorSectionTest, RefreshMovesTheStepEditorsTrailWhilePlaying)
{
    driver.prepare();
    const auto before = section->getStepEditor()->getTrail().size();

    for (int tick = 0; tick < 10; ++tick)
    {
        play (driver, 2);
        section->refresh();
    }

    // Each play-and-refresh tick adds exactly one point to the trail.
    EXPECT_EQ (section->getStepEditor()->getTrail().size(), before + 10);
}
