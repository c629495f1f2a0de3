/*
 * Checks a directly built TarnwellPlugin inside a throwaway home: it starts on the factory default
 * preset with stateGeneration at 2 and offers an editor, and all live instances share one update
 * checker. That checker outlives any single plug-in and is freed only with the last instance
 * holding it.
 */
#include "plugin/TarnwellPlugin.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
TEST (TarnwellPlugin, StartsOnTheDefaultPresetAppliedOnce)
{
    tw::test::TemporaryHome home;
    TarnwellPlugin plugin;

    EXPECT_EQ (plugin.getPresetName(), "Tarnwell Machine");
    EXPECT_EQ (plugin.getPresetCategory(), "Rhythmic");
    EXPECT_EQ (plugin.stateGeneration.load(), 2);
    EXPECT_TRUE (plugin.hasEditor());
}

TEST (TarnwellPlugin, PluginsShareTheUpdateCheckerAndItGoesWithTheLast)
{
    tw::test::TemporaryHome home;
    std::weak_ptr<tw::updates::Checker> watcher;

    {
        auto a = std::make_unique<TarnwellPlugin>();
        auto b = std::make_unique<TarnwellPlugin>();
        ASSERT_NE (a->getUpdateChecker(), nullptr);
        EXPECT_EQ (a->getUpdateChecker(), b->getUpdateChecker());
        EXPECT_FALSE (a->getUpdateChecker()->isThreadRunning()); // a plug-in starts no check
        watcher = a->getUpdateChecker();

        // Freeing one of two plug-ins must leave the shared checker alive because b still holds
        // it; the weak_ptr observes this without keeping it alive.
        a.reset();
        EXPECT_FALSE (watcher.expired());
    }

    EXPECT_TRUE (watcher.expired());
}
} // namespace
