#include "Program.h"

#include <array>

#include "FeatureList.h"

#define TIRM_DECLARE_CORE(Name) extern const FeatureCore k##Name##Core;
#define TIRM_CORE_ADDRESS(Name) &k##Name##Core,

namespace tirm {

TIRM_FEATURES(TIRM_DECLARE_CORE)

namespace {
const std::array kCores{TIRM_FEATURES(TIRM_CORE_ADDRESS)};
}  // namespace

std::span<const FeatureCore* const> featureCores() { return kCores; }

const OperationTable& programOperations() {
  static const OperationTable table = [] {
    OperationTable t;
    for (const FeatureCore* core : kCores) t.add(core->operations());
    return t;
  }();
  return table;
}

}  // namespace tirm
