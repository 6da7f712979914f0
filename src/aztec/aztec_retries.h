#pragma once
// How the engine retries an Aztec picture the classic attempts did not read: the extended attempts,
// and which statuses show a symbol (the evidence that opens the costly attempts' gates).

#include <span>

#include "aztec/aztec_status.h"
#include "symbol/attempt.h"

namespace plexore::aztec {

// The extended attempts in the order they run.
std::span<const Attempt> extendedAttempts();

// Whether the decoder got past the bullseye and its ring (the corners of a square were found), or
// succeeded: chosen so that camera frames without a symbol almost never show it.
bool showsSymbol(AztecStatus status);

}  // namespace plexore::aztec
