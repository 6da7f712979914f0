/*
 * Creates and destroys the region finder where its type is complete.
 */
#include "reader/read_workspace.h"

#include "imaging/region_finder.h"

namespace plexore {

ReadWorkspace::ReadWorkspace() : regions_(std::make_unique<RegionFinder>()) {}

ReadWorkspace::~ReadWorkspace() = default;

}  // namespace plexore
