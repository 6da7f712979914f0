#pragma once
// Areas of ink that can each hold one symbol: the picture in cells of `cell` pixels, a cell dark when
// any of its pixels is at most the classic first threshold, dark cells joined with those up to two
// cells away, each joined group's box (grown by a border) an area. The decoders find one symbol of
// their kind per picture (the Aztec finder gives up on two bullseyes, the Data Matrix finder takes the
// largest region), so symbols side by side are read from such areas one by one.

#include <cstdint>
#include <opencv2/core.hpp>
#include <vector>

namespace plexore {

// The picture in cells of `cell` pixels, 1 where a pixel of the cell is at most the classic first
// threshold.
struct DarkCells {
    int cell = 1;
    int columns = 0;
    int rows = 0;
    std::vector<std::uint8_t> dark;
};

DarkCells darkCellsOf(const cv::Mat& grey, int cell);

// The same cells `factor` times as large: dark where any of the small ones is.
DarkCells pooled(const DarkCells& small, int factor);

// A group of dark cells joined with those up to two cells away: the box of its dark cells (in
// cells) and how many of them there are.
struct CellGroup {
    cv::Rect box;
    int darkCells = 0;
};

// Each dark cell spread over the 2x2 block it starts; the groups are the sets of spread cells that
// touch, corners included, in the order of their first dark cell row by row.
std::vector<CellGroup> joinedGroups(const DarkCells& cells);

// The areas of the groups that may hold a symbol, in picture pixels (`size`: the picture's).
std::vector<cv::Rect> inkAreas(const DarkCells& cells, cv::Size size);

}  // namespace plexore
