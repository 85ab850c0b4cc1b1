#include "tools/SxTool.h"

SxTool::SxTool() = default;

SxTool::~SxTool() = default;

void SxTool::setSelected (bool shouldBeSelected)
{
    selected = shouldBeSelected;
}
