#pragma once
// How the engine retries a Data Matrix picture the classic attempts did not read: the extended
// attempts, and which statuses show a symbol (the evidence that opens the costly attempts' gates).

#include <span>

#include "datamatrix/dm_status.h"
#include "symbol/attempt.h"

namespace plexore::datamatrix {

// The extended attempts in the order they run.
std::span<const Attempt> extendedAttempts();

// Whether a grid was sampled (the region finder alone finds regions in almost every photo), or the
// decoder succeeded.
bool showsSymbol(DmStatus status);

}  // namespace plexore::datamatrix
