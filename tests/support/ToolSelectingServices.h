#pragma once

#include "support/FakeAppServices.h"
#include "tools/SxTool.h"

// Fake services that make the tool made active the one selected, as the main component does.
template <typename Base = FakeAppServices>
struct ToolSelectingServices : Base
{
    void setActiveTool (SxTool* tool) override
    {
        if (this->activeTool != nullptr && this->activeTool != tool)
            this->activeTool->setSelected (false);
        Base::setActiveTool (tool);
        if (tool != nullptr)
            tool->setSelected (true);
    }
};
