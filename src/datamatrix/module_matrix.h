#pragma once
// A rectangle of modules, 1 dark and 0 light, row-major. For a whole symbol, row 0 is its top row (the
// alternating timing edge), column 0 its left column (the solid finder edge); the same type holds the
// mapping matrix (the data regions joined without their borders).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace plexore::datamatrix {

class ModuleMatrix {
  public:
    ModuleMatrix() = default;
    // All modules light. Negative sizes are taken as 0.
    ModuleMatrix(int rows, int columns);

    int rows() const noexcept { return rows_; }
    int columns() const noexcept { return columns_; }

    // Unchecked access: 0 <= row < rows(), 0 <= column < columns().
    std::uint8_t at(int row, int column) const noexcept { return modules_[index(row, column)]; }
    void set(int row, int column, std::uint8_t value) noexcept { modules_[index(row, column)] = value; }

    const std::vector<std::uint8_t>& modules() const noexcept { return modules_; }

  private:
    std::size_t index(int row, int column) const noexcept {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
               static_cast<std::size_t>(column);
    }

    int rows_ = 0;
    int columns_ = 0;
    std::vector<std::uint8_t> modules_;
};

// The placement walk reads this: data regions only, borders removed.
using MappingMatrix = ModuleMatrix;

}  // namespace plexore::datamatrix
