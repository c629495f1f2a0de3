/*
 * Tests a fixed-capacity ring of points: it keeps the newest points, reads them newest first, and
 * can drop points from its oldest end.
 */
#include "editor/sections/Trail.h"

#include <gtest/gtest.h>

TEST (Trail, KeepsTheNewestPointsNewestFirstAcrossTheRingsWrapAndShrinksFromTheOldEnd)
{
    tw::Trail<int, 3> trail;
    EXPECT_EQ (trail.size(), 0);

    for (int point = 1; point <= 5; ++point)
        trail.add (point);

    EXPECT_EQ (trail.newestFirst(), (std::vector<int> { 5, 4, 3 }));

    trail.addAndShrink (6, 1);
    EXPECT_EQ (trail.newestFirst(), (std::vector<int> { 6, 5 }));

    trail.addAndShrink (7, 2);
    EXPECT_EQ (trail.size(), 0);

    trail.add (8);
    EXPECT_EQ (trail.newestFirst(), (std::vector<int> { 8 }));
}
