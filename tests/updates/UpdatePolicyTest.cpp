/*
 * Tests isAutomaticCheckDue against a table of settings and stored times, all measured from a
 * fixed fakeNow so no result depends on the real clock; each failure names its inputs.
 */
#include "updates/UpdatePolicy.h"

#include <gtest/gtest.h>

namespace tw::updates
{
namespace
{
    constexpr juce::int64 day = 24 * 60 * 60 * 1000;
    constexpr juce::int64 fakeNow = 1'900'000'000'000;

    TEST (AutomaticCheckDue, FollowsTheSettingAndTheTimeSinceTheLastCheck)
    {
        struct Case
        {
            const char* autoSetting;
            juce::String lastCheck;
            bool due;
        };

        // Rows one day back pin the boundary: fakeNow - day + 1 is one millisecond short and not
        // due, while fakeNow - day is exactly due.
        const Case cases[] = {
            { "0", "0", false },
            { "1", "0", true },
            { "", "0", true },
            { "off", "0", true },
            { "1", juce::String (fakeNow - day + 1), false },
            { "1", juce::String (fakeNow - day), true },
            { "1", juce::String (fakeNow + 60 * 60 * 1000), true }, // a clock that was set back
            { "1", "abc", true },
            { "0", juce::String (fakeNow - 10 * day), false },
        };

        for (const auto& c : cases)
            EXPECT_EQ (isAutomaticCheckDue (c.autoSetting, c.lastCheck, fakeNow), c.due)
                << "auto " << c.autoSetting << ", last " << c.lastCheck;
    }
} // namespace
} // namespace tw::updates
