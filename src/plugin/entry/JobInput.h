#pragma once

#include "bridge/payloads/PayloadWriter.h"
#include "bridge/session/Session.h"

#include <memory>

/** Opens "input.dat" of the job for writing; when that fails, the job folder is made again (mode 0700,
    owner only, like the first time) and the file opened once more. Null when it still fails. */
std::unique_ptr<VelimoraPluginBridge::PayloadWriter> openJobInput (VelimoraPluginBridge::Session& job);
