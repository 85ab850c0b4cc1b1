#pragma once

#include "effects/stroke/ManualBrushValues.h"

#include "support/InMemoryResourcePack.h"

#include <gtest/gtest.h>

// The settings tests of the brush-stroke layers: fresh hand-brush values, and a pack without overlays
// in place of the built one beside the test program.
class StrokeSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ManualBrushValues::resetShared();
        pack.addText ("Other", "item", "text");
        pack.install();
    }
    void TearDown() override { ManualBrushValues::resetShared(); }

    InMemoryResourcePack pack;
};
