#pragma once
// Working storage that a caller reading picture after picture on one thread keeps from one read to
// the next (the batch's readers, a camera loop): the region scan then takes no fresh memory per
// picture. One read at a time per workspace; it changes no outcome.

#include <memory>

namespace plexore {

class RegionFinder;

class ReadWorkspace {
  public:
    ReadWorkspace();
    ~ReadWorkspace();
    ReadWorkspace(const ReadWorkspace&) = delete;
    ReadWorkspace& operator=(const ReadWorkspace&) = delete;

    // The region finder the recognition hands to its decoders (AttemptPlan::regionFinder).
    RegionFinder* regionFinder() noexcept { return regions_.get(); }

  private:
    std::unique_ptr<RegionFinder> regions_;
};

}  // namespace plexore
