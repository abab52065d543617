#pragma once
#include <functional>
#include <string>

#include "net/client/ClientSessionConfig.h"

namespace net {

struct NetSessionConfig {
    ClientSessionConfig session;
    double sendRate = 20;  // stream samples per second of each owned view
    // Which template names the network may spawn here; empty: any registered template.
    std::function<bool(const std::string& templateName)> spawnFilter;
};

}  // namespace net
