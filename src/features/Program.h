#pragma once
// The program's features put together, for the window and the command line.
#include <span>

#include "Feature.h"
#include "Operations.h"

namespace tirm {

// Every feature's core, in the list's order.
std::span<const FeatureCore* const> featureCores();

// The connection's operations and every feature's, one table.
const OperationTable& programOperations();

}  // namespace tirm
