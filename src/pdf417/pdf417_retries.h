#pragma once
// How the engine retries a PDF417 picture the classic attempts did not read: the extended attempts,
// which statuses show a symbol, and the bar look (bar_evidence.h) that finds turned symbols.

#include <span>

#include "pdf417/pdf417_status.h"
#include "symbol/attempt.h"

namespace plexore::pdf417 {

// The extended attempts in the order they run.
std::span<const Attempt> extendedAttempts();

// Whether start and stop lines were both found (every status after the edge search), or the decoder
// succeeded.
bool showsSymbol(Pdf417Status status);

}  // namespace plexore::pdf417
