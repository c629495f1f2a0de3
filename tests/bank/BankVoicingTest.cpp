// Renders the whole factory bank on the program's own test signals and holds
// every preset to the ranges a musician browsing it expects.
#include "BankMeasures.h"

#include <gtest/gtest.h>

namespace tw::bank
{
/** Names a rule in the test's output. */
void PrintTo (const VoicingRule& rule, std::ostream* os)
{
    *os << rule.name;
}
} // namespace tw::bank

namespace
{
// Static local: the whole bank is rendered once, on first use, and shared by every test in the
// binary.
const std::vector<tw::bank::PresetMeasures>& measuredBank()
{
    static const auto bank = tw::bank::measureBank (tw::bank::embeddedPresets(), tw::bank::makeMaterials(),
                                                    tw::bank::defaultThreadCount());
    return bank;
}

class FactoryBankVoicing : public ::testing::TestWithParam<tw::bank::VoicingRule>
{
};
} // namespace

TEST (FactoryBank, RendersEveryPresetOnEveryMaterial)
{
    // The materials are checked first, since an empty one (the voice, when espeak-ng cannot run)
    // would make every render meaningless.
    for (const auto& material : tw::bank::makeMaterials())
        ASSERT_FALSE (material.samples.empty()) << material.name << ": the spoken voice needs espeak-ng (scripts/install-deps.sh)";

    const auto& bank = measuredBank();
    // The expected count of embedded presets; each preset must carry a measure for all four
    // materials.
    ASSERT_EQ (bank.size(), 106u);

    for (const auto& preset : bank)
        EXPECT_EQ (preset.materials.size(), 4u) << preset.name;
}

// One test per rule, which lists every preset that breaks it rather than stopping at the first.
TEST_P (FactoryBankVoicing, EveryPresetStaysInRange)
{
    juce::StringArray faults;

    // Presets that isHeldToRules rejects are skipped here, though formatTable still reports them.
    for (const auto& preset : measuredBank())
        if (tw::bank::isHeldToRules (preset))
            if (const auto fault = GetParam().check (preset); fault.isNotEmpty())
                faults.add (preset.name + ": " + fault);

    EXPECT_TRUE (faults.isEmpty()) << GetParam().name << "\n"
                                   << faults.joinIntoString ("\n");
}

INSTANTIATE_TEST_SUITE_P (Rules, FactoryBankVoicing, ::testing::ValuesIn (tw::bank::voicingRules()),
                          [] (const auto& rule)
                          {
                              // GoogleTest names allow only letters, digits and underscores:
                              // "loudness near the input's" becomes "loudness_near_the_inputs".
                              return juce::String (rule.param.name).retainCharacters ("abcdefghijklmnopqrstuvwxyz ").replaceCharacter (' ', '_').toStdString();
                          });
