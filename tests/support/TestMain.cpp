#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace tw::test
{
#if JUCE_LINUX
void installLenientX11ErrorHandler();
#endif

// Parameter trees, timers and components need the message manager: one
// initialiser lives for the whole run.
class JuceEnvironment final : public ::testing::Environment
{
public:
    void SetUp() override { initialiser = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    void TearDown() override { initialiser.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> initialiser;
};
} // namespace tw::test

int main (int argc, char** argv)
{
#if JUCE_LINUX
    tw::test::installLenientX11ErrorHandler();
#endif
    ::testing::InitGoogleTest (&argc, argv);
    ::testing::AddGlobalTestEnvironment (new tw::test::JuceEnvironment());
    return RUN_ALL_TESTS();
}
