#pragma once
// The candidate stage of the extended recognition: the symbology's detector runs on a pyramid of
// locally thresholded copies of the grey picture (full size, then halved until small), and each
// candidate becomes attempts on the picture around it, turned upright and resized so that its
// modules have a size the decoders read well. Which copy and which resize is chosen from the
// candidate's module size, never from the picture's size.

#include <memory>
#include <opencv2/core.hpp>
#include <span>
#include <vector>

#include "imaging/candidate.h"
#include "imaging/row_runs.h"
#include "reader/symbology_mode.h"
#include "symbol/attempt.h"

namespace plexore {

// The binary picture the detectors see at one level of the pyramid: each pixel against the mean of
// the block around it (a fixed block, so that the coarser levels see larger modules at its scale).
cv::Mat detectionPicture(const cv::Mat& grey);

// One level of the pyramid: the detection picture of the grey picture at 1/`factor` of its size.
struct DetectionLevel {
    cv::Mat binary;
    double factor = 1.0;  // grey picture pixels per pixel of this level
    // The runs of the binary picture's rows, kept for every detector that scans this level (null:
    // each detector makes its own).
    std::unique_ptr<RowRuns> rows;
};

// The detection pictures of every level, full size first: what the detectors of all symbologies
// look at, made once when several of them look at one picture; with `shareRows` also the runs of
// their rows, once for all the detectors.
std::vector<DetectionLevel> detectionPyramid(const cv::Mat& grey, bool shareRows = false);

// Every candidate of `mode` in the grey picture, in the grey picture's pixels, best first; at most
// a few per symbology (each costs attempts).
std::vector<Candidate> findCandidates(SymbologyMode mode, const cv::Mat& grey);
// The same from the picture's pyramid.
std::vector<Candidate> findCandidates(SymbologyMode mode, std::span<const DetectionLevel> levels);

// The attempts that read one candidate, in the order they run.
std::vector<Attempt> candidateAttempts(const Candidate& candidate, cv::Size greySize);

// Whether one of the candidate's attempts runs when the picture may not be turned or mirrored, made
// so: a decoder that finds a symbol's quarter turn itself (the detector did not know it) reads the
// window as it stands, the turn being only the way the decoder meets the symbol best.
bool unturnedAttempt(const Candidate& candidate, Attempt& attempt);

}  // namespace plexore
