#include "widgets/core/KitCallOuts.h"

namespace
{
    KitCallOuts::Factory* installedFactory = nullptr;
}

KitCallOuts::Factory* KitCallOuts::getFactory() noexcept
{
    return installedFactory;
}

void KitCallOuts::setFactory (Factory* factory) noexcept
{
    installedFactory = factory;
}
