#pragma once

#include "imaging/resources/ResourcePack.h"
#include "platform/GenericAppComponent.h"

#include <gtest/gtest.h>

// Tests that read the pack the build placed beside the test program, with no main component: the
// pack index starts and ends empty, so no test sees a pack another one opened.
class BuiltPackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setMainAppComponent (nullptr);
        getResourcePackIndex().clear();
    }
    void TearDown() override { getResourcePackIndex().clear(); }
};
