#include "core/Parameters.h"

#include <gtest/gtest.h>

TEST (Parameters, TableHasEveryRow)
{
    EXPECT_EQ (tw::getParamSpecs().size(), 263u);
}
