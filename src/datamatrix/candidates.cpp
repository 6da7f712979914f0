#include "datamatrix/candidates.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

namespace plexore::datamatrix {

namespace {

// A finder side covers at least 8 modules (the smallest rectangular symbol) of at least a pixel.
constexpr int kSmallestSide = 10;
// The longest rectangular symbol is 64 modules by 8 (plus its finder).
constexpr double kLongestAspect = 8.5;

struct Component {
    int xMin = 0;
    int yMin = 0;
    int xMax = 0;
    int yMax = 0;
    long long pixels = 0;
};

class Components {
  public:
    int add(int x0, int x1, int y, int length) {
        parent_.push_back(static_cast<int>(parent_.size()));
        boxes_.push_back(Component{x0, y, x1, y, length});
        return static_cast<int>(parent_.size()) - 1;
    }
    int root(int i) {
        while (parent_[i] != i) {
            parent_[i] = parent_[parent_[i]];
            i = parent_[i];
        }
        return i;
    }
    void join(int a, int b) {
        a = root(a);
        b = root(b);
        if (a == b) {
            return;
        }
        parent_[b] = a;
        Component& into = boxes_[a];
        const Component& from = boxes_[b];
        into.xMin = std::min(into.xMin, from.xMin);
        into.yMin = std::min(into.yMin, from.yMin);
        into.xMax = std::max(into.xMax, from.xMax);
        into.yMax = std::max(into.yMax, from.yMax);
        into.pixels += from.pixels;
    }
    std::vector<Component> roots() {
        std::vector<Component> out;
        for (int i = 0; i < static_cast<int>(parent_.size()); ++i) {
            if (root(i) == i) {
                out.push_back(boxes_[i]);
            }
        }
        return out;
    }

  private:
    std::vector<int> parent_;
    std::vector<Component> boxes_;
};

struct Run {
    int x0 = 0;
    int x1 = 0;  // inclusive
    int id = 0;
};

// The 8-connected dark components, from the dark runs of consecutive rows.
std::vector<Component> darkComponents(PictureView picture) {
    Components components;
    std::vector<Run> previous;
    std::vector<Run> current;
    LineRuns runs;
    for (int y = 0; y < picture.height; ++y) {
        rowRuns(picture, y, runs);
        current.clear();
        std::size_t p = 0;
        for (std::size_t i = runs.firstDark ? 0 : 1; i < runs.lengths.size(); i += 2) {
            Run run{runs.starts[i], runs.starts[i] + runs.lengths[i] - 1, 0};
            run.id = components.add(run.x0, run.x1, y, runs.lengths[i]);
            while (p < previous.size() && previous[p].x1 < run.x0 - 1) {
                ++p;
            }
            for (std::size_t q = p; q < previous.size() && previous[q].x0 <= run.x1 + 1; ++q) {
                components.join(previous[q].id, run.id);
            }
            current.push_back(run);
        }
        std::swap(previous, current);
    }
    return components.roots();
}

// Share of dark pixels along the line from (x0, y0) to (x1, y1).
double darkShare(PictureView picture, int x0, int y0, int x1, int y1) {
    const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    if (steps == 0) {
        return 0.0;
    }
    int dark = 0;
    for (int s = 0; s <= steps; ++s) {
        const int x = x0 + (x1 - x0) * s / steps;
        const int y = y0 + (y1 - y0) * s / steps;
        dark += isDarkPixel(picture, x, y) ? 1 : 0;
    }
    return static_cast<double>(dark) / (steps + 1);
}

// The shortest dark runs along the box's rows: a quarter of the way up their lengths is about a
// module (data modules join into longer runs, the finder's bars are longest).
double moduleInside(PictureView picture, const Component& box) {
    std::vector<int> lengths;
    LineRuns runs;
    const int rowStep = std::max(1, (box.yMax - box.yMin) / 24);
    for (int y = box.yMin; y <= box.yMax; y += rowStep) {
        rowRuns(picture, y, runs);
        for (std::size_t i = runs.firstDark ? 0 : 1; i < runs.lengths.size(); i += 2) {
            if (runs.starts[i] >= box.xMin && runs.starts[i] + runs.lengths[i] - 1 <= box.xMax) {
                lengths.push_back(runs.lengths[i]);
            }
        }
    }
    if (lengths.empty()) {
        return 1.0;
    }
    std::nth_element(lengths.begin(), lengths.begin() + lengths.size() / 4, lengths.end());
    return std::max(1.0, static_cast<double>(lengths[lengths.size() / 4]));
}

// How much the box looks like an upright finder: two adjacent sides solid, the two others broken.
double finderLook(PictureView picture, const Component& box, double module) {
    const int inset = std::max(0, static_cast<int>(module / 2));
    const int left = box.xMin + inset;
    const int right = box.xMax - inset;
    const int top = box.yMin + inset;
    const int bottom = box.yMax - inset;
    const std::array<double, 4> sides{
        darkShare(picture, left, top, left, bottom), darkShare(picture, left, bottom, right, bottom),
        darkShare(picture, right, top, right, bottom), darkShare(picture, left, top, right, top)};
    double best = 0.0;
    for (int k = 0; k < 4; ++k) {
        const double solid = std::min(sides[k], sides[(k + 1) % 4]);
        const double broken = std::max(sides[(k + 2) % 4], sides[(k + 3) % 4]);
        best = std::max(best, solid - 0.5 * std::abs(broken - 0.5));
    }
    return best;
}

}  // namespace

std::vector<Candidate> findFinderCandidates(PictureView picture, std::size_t limit) {
    std::vector<Candidate> candidates;
    if (picture.data == nullptr || picture.format != 1 || limit == 0) {
        return candidates;
    }
    for (const Component& box : darkComponents(picture)) {
        const int width = box.xMax - box.xMin + 1;
        const int height = box.yMax - box.yMin + 1;
        const double aspect = static_cast<double>(std::max(width, height)) / std::min(width, height);
        const double fill = static_cast<double>(box.pixels) / (static_cast<double>(width) * height);
        // A finder is a thin L with the data modules that touch it: neither a speck, nor a line, nor a
        // solid blot, nor the picture's whole ground.
        if (std::min(width, height) < kSmallestSide || aspect > kLongestAspect || fill < 0.1 || fill > 0.85 ||
            (width >= picture.width - 2 && height >= picture.height - 2)) {
            continue;
        }
        const double module = moduleInside(picture, box);
        if (std::min(width, height) < 7.5 * module) {
            continue;
        }
        Candidate made;
        made.centre = {0.5 * (box.xMin + box.xMax + 1), 0.5 * (box.yMin + box.yMax + 1)};
        made.moduleSize = module;
        made.halfWidth = 0.5 * width;
        made.halfHeight = 0.5 * height;
        // Larger regions first among equally good looks: the picture's main symbol is likelier large.
        made.score = finderLook(picture, box, module) + 0.1 * std::log(static_cast<double>(box.pixels));
        candidates.push_back(made);
    }
    candidates = bestDistinct(std::move(candidates), 2.0);
    if (candidates.size() > limit) {
        candidates.resize(limit);
    }
    return candidates;
}

}  // namespace plexore::datamatrix
