#include "ecc/reed_solomon.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

namespace plexore {

namespace {

constexpr int kByteCellBits = 8;
constexpr int kWordCellBits = 30;

// x modulo fieldMax = 2^m - 1 without a division: 2^m is 1 modulo fieldMax, so folding the high bits
// onto the low ones keeps the residue. 64 bits hold every product of two exponents.
int foldExponent(std::int64_t x, int symbolBits, int fieldMax) {
    while (x >= fieldMax) {
        x -= fieldMax;
        x = (x >> symbolBits) + (x & fieldMax);
    }
    return static_cast<int>(x);
}

// The inverse of rootStep modulo fieldMax in 1 .. fieldMax, or 0 when there is none. It equals the
// smallest t = 1 + k * fieldMax divisible by rootStep, divided by rootStep; the extended Euclidean
// algorithm finds it in a few steps and fails cleanly when rootStep shares a factor with fieldMax.
int inverseModulo(int rootStep, int fieldMax) {
    if (fieldMax == 1) {
        return 1;
    }
    std::int64_t oldR = rootStep;
    std::int64_t r = fieldMax;
    std::int64_t oldS = 1;
    std::int64_t s = 0;
    while (r != 0) {
        const std::int64_t quotient = oldR / r;
        std::int64_t next = oldR - quotient * r;
        oldR = r;
        r = next;
        next = oldS - quotient * s;
        oldS = s;
        s = next;
    }
    if (oldR != 1) {
        return 0;
    }
    oldS %= fieldMax;
    if (oldS <= 0) {
        oldS += fieldMax;
    }
    return static_cast<int>(oldS);
}

bool argumentsInRange(int maxBits, int symbolBits, int firstRoot, int rootStep, int parityCount,
                      int padCount) {
    if (symbolBits < 1 || symbolBits > maxBits) {
        return false;
    }
    const std::int64_t size = std::int64_t{1} << symbolBits;
    return firstRoot >= 0 && firstRoot < size && rootStep > 0 && rootStep < size && parityCount >= 0 &&
           parityCount < size && padCount >= 0 && padCount < size - 1 - parityCount;
}

// Fills the power and logarithm tables from the shift register; false when the register is not back
// to 1 after fieldMax steps. That is the only test of the polynomial: an irreducible but
// non-primitive one passes it, as it always has.
bool buildFieldTables(ReedSolomonCodec& codec, int fieldPolynomial) {
    const int fieldMax = codec.fieldMax;
    codec.expTable.assign(static_cast<std::size_t>(fieldMax) + 1, 0);
    codec.logTable.assign(static_cast<std::size_t>(fieldMax) + 1, 0);
    codec.logTable[0] = fieldMax;
    codec.expTable[fieldMax] = 0;
    const auto polynomial = static_cast<std::uint32_t>(fieldPolynomial);
    const std::uint32_t topBit = std::uint32_t{1} << codec.symbolBits;
    std::uint32_t shiftRegister = 1;
    for (int i = 0; i < fieldMax; ++i) {
        codec.logTable[shiftRegister] = i;
        codec.expTable[i] = static_cast<std::int32_t>(shiftRegister);
        shiftRegister <<= 1;
        if ((shiftRegister & topBit) != 0) {
            shiftRegister ^= polynomial;
        }
        shiftRegister &= static_cast<std::uint32_t>(fieldMax);
    }
    return shiftRegister == 1;
}

ReedSolomonCodec* createCodec(int maxBits, int symbolBits, int fieldPolynomial, int firstRoot, int rootStep,
                              int parityCount, int padCount) noexcept {
    if (!argumentsInRange(maxBits, symbolBits, firstRoot, rootStep, parityCount, padCount)) {
        return nullptr;
    }
    const int fieldMax = static_cast<int>((std::int64_t{1} << symbolBits) - 1);
    // A root step sharing a factor with fieldMax has no inverse and would make the Chien search
    // visit only part of the field; such a code is refused here.
    const int rootStepInverse = inverseModulo(rootStep, fieldMax);
    if (rootStepInverse == 0) {
        return nullptr;
    }
    try {
        auto codec = std::make_unique<ReedSolomonCodec>();
        codec->symbolBits = symbolBits;
        codec->fieldMax = fieldMax;
        codec->padCount = padCount;
        if (!buildFieldTables(*codec, fieldPolynomial)) {
            return nullptr;
        }
        codec->firstRoot = firstRoot;
        codec->rootStep = rootStep;
        codec->parityCount = parityCount;
        codec->rootStepInverse = rootStepInverse;
        return codec.release();
    } catch (...) {
        return nullptr;  // out of memory
    }
}

// One decoding call: the working arrays and the numbered steps of Berlekamp-Massey with erasures,
// Chien search and Forney's formula. Exponents are in index form, with fieldMax standing for zero.
class BlockDecoder {
  public:
    explicit BlockDecoder(const ReedSolomonCodec& codec)
        : codec_(codec),
          fieldMax_(codec.fieldMax),
          parityCount_(codec.parityCount),
          syndromes_(static_cast<std::size_t>(codec.parityCount)),
          rootExponents_(static_cast<std::size_t>(codec.parityCount)),
          locator_(static_cast<std::size_t>(codec.parityCount) + 1),
          auxiliary_(static_cast<std::size_t>(codec.parityCount) + 1),
          next_(static_cast<std::size_t>(codec.parityCount) + 1),
          evaluator_(static_cast<std::size_t>(codec.parityCount)),
          registers_(static_cast<std::size_t>(codec.parityCount) + 1),
          roots_(static_cast<std::size_t>(codec.parityCount)),
          locations_(static_cast<std::size_t>(codec.parityCount)),
          corrections_(static_cast<std::size_t>(codec.parityCount)) {}

    template <typename Cell>
    int decode(Cell* data, int* erasurePositions, int erasureCount) {
        const int length = fieldMax_ - codec_.padCount;
        if (!computeSyndromes(data, length)) {
            return 0;
        }
        initLocator(erasurePositions, erasureCount);
        runBerlekampMassey(erasureCount);
        const int degree = locatorToIndexForm();
        // A zero-degree locator with non-zero syndromes would claim a clean block: refuse it.
        if (degree == 0 || chienSearch(degree) != degree) {
            return -1;
        }
        // Past the capacity (2 errors + erasures > check symbols) the nearest codeword is not unique:
        // a locator found there picks one of several and is no correction of what the block held.
        if (2 * degree - erasureCount > parityCount_) {
            return -1;
        }
        computeEvaluator(degree);
        if (!computeCorrections(degree) || !correctionsMatchSyndromes(degree)) {
            return -1;
        }
        applyCorrections(data, degree);
        if (erasurePositions != nullptr) {
            for (int k = 0; k < degree; ++k) {
                erasurePositions[k] = locations_[k];
            }
        }
        return degree;
    }

  private:
    int reduce(std::int64_t x) const { return foldExponent(x, codec_.symbolBits, fieldMax_); }
    int power(std::int64_t exponent) const { return codec_.expTable[reduce(exponent)]; }
    int logOf(int value) const { return codec_.logTable[value]; }

    // Sum of two exponents already below fieldMax, reduced: one subtraction does it.
    int addReduced(int a, int b) const {
        const int sum = a + b;
        return sum >= fieldMax_ ? sum - fieldMax_ : sum;
    }

    // Step 2-3: syndromes by Horner's rule at the roots, then in index form; false when all are zero.
    // The roots' exponents are reduced once; the syndromes advance side by side, symbol by symbol, so
    // that their independent table look-ups overlap instead of waiting on one another.
    template <typename Cell>
    bool computeSyndromes(const Cell* data, int length) {
        const int* expTable = codec_.expTable.data();
        const int* logTable = codec_.logTable.data();
        for (int i = 0; i < parityCount_; ++i) {
            rootExponents_[i] = reduce(static_cast<std::int64_t>(codec_.firstRoot + i) * codec_.rootStep);
        }
        const int first = static_cast<int>(data[0]);
        std::fill(syndromes_.begin(), syndromes_.end(), first);
        int* syndromes = syndromes_.data();
        const int* rootExponents = rootExponents_.data();
        for (int j = 1; j < length; ++j) {
            const int symbol = static_cast<int>(data[j]);
            for (int i = 0; i < parityCount_; ++i) {
                const int s = syndromes[i];
                syndromes[i] = s == 0 ? symbol : symbol ^ expTable[addReduced(logTable[s], rootExponents[i])];
            }
        }
        int any = 0;
        for (int& s : syndromes_) {
            any |= s;
            s = logOf(s);
        }
        return any != 0;
    }

    // Step 4: the locator starts as the product of (1 + X_e x) over the erasures.
    void initLocator(const int* erasurePositions, int erasureCount) {
        std::fill(locator_.begin(), locator_.end(), 0);
        locator_[0] = 1;
        if (erasureCount > 0) {
            locator_[1] =
                power(static_cast<std::int64_t>(codec_.rootStep) * (fieldMax_ - 1 - erasurePositions[0]));
            for (int i = 1; i < erasureCount; ++i) {
                const int u = reduce(static_cast<std::int64_t>(codec_.rootStep) *
                                     (fieldMax_ - 1 - erasurePositions[i]));
                for (int j = i + 1; j > 0; --j) {
                    const int previous = logOf(locator_[j - 1]);
                    if (previous != fieldMax_) {
                        locator_[j] ^= power(static_cast<std::int64_t>(u) + previous);
                    }
                }
            }
        }
        for (int i = 0; i <= parityCount_; ++i) {
            auxiliary_[i] = logOf(locator_[i]);
        }
    }

    void shiftAuxiliary() {
        for (int i = parityCount_; i > 0; --i) {
            auxiliary_[i] = auxiliary_[i - 1];
        }
        auxiliary_[0] = fieldMax_;
    }

    int discrepancy(int r) const {
        int sum = 0;
        for (int i = 0; i < r; ++i) {
            const int s = syndromes_[r - 1 - i];
            if (locator_[i] != 0 && s != fieldMax_) {
                sum ^= power(static_cast<std::int64_t>(logOf(locator_[i])) + s);
            }
        }
        return logOf(sum);
    }

    // Step 5: Berlekamp-Massey from the erasure locator; the locator stays in polynomial form,
    // the auxiliary polynomial in index form.
    void runBerlekampMassey(int erasureCount) {
        int length = erasureCount;
        for (int r = erasureCount + 1; r <= parityCount_; ++r) {
            const int d = discrepancy(r);
            if (d == fieldMax_) {
                shiftAuxiliary();
                continue;
            }
            next_[0] = locator_[0];
            for (int i = 0; i < parityCount_; ++i) {
                next_[i + 1] = auxiliary_[i] != fieldMax_
                                   ? locator_[i + 1] ^ power(static_cast<std::int64_t>(d) + auxiliary_[i])
                                   : locator_[i + 1];
            }
            if (2 * length <= r + erasureCount - 1) {
                length = r + erasureCount - length;
                for (int i = 0; i <= parityCount_; ++i) {
                    auxiliary_[i] =
                        locator_[i] == 0
                            ? fieldMax_
                            : reduce(static_cast<std::int64_t>(logOf(locator_[i])) - d + fieldMax_);
                }
            } else {
                shiftAuxiliary();
            }
            std::copy(next_.begin(), next_.end(), locator_.begin());
        }
    }

    // Step 6: locator to index form; returns its degree.
    int locatorToIndexForm() {
        int degree = 0;
        for (int i = 0; i <= parityCount_; ++i) {
            locator_[i] = logOf(locator_[i]);
            if (locator_[i] != fieldMax_) {
                degree = i;
            }
        }
        return degree;
    }

    // Step 7: Chien search over all non-zero field elements; stops at `degree` roots.
    int chienSearch(int degree) {
        std::copy(locator_.begin(), locator_.end(), registers_.begin());
        const int stepInverse = codec_.rootStepInverse;
        int count = 0;
        int location = stepInverse - 1;
        for (int i = 1; i <= fieldMax_; ++i) {
            int q = 1;  // the locator's constant term is always 1
            for (int j = degree; j > 0; --j) {
                if (registers_[j] != fieldMax_) {
                    registers_[j] = addReduced(registers_[j], j);
                    q ^= codec_.expTable[registers_[j]];
                }
            }
            if (q == 0) {
                roots_[count] = i;
                locations_[count] = location;
                if (++count == degree) {
                    break;
                }
            }
            location = reduce(static_cast<std::int64_t>(location) + stepInverse);
        }
        return count;
    }

    // Step 9: evaluator = syndromes * locator modulo x^degree, in index form.
    void computeEvaluator(int degree) {
        for (int i = 0; i < degree; ++i) {
            int sum = 0;
            for (int j = i; j >= 0; --j) {
                if (syndromes_[i - j] != fieldMax_ && locator_[j] != fieldMax_) {
                    sum ^= power(static_cast<std::int64_t>(syndromes_[i - j]) + locator_[j]);
                }
            }
            evaluator_[i] = logOf(sum);
        }
    }

    // Step 10: Forney's error values, computed for every root before any symbol changes, so that a
    // refusal leaves the data as it was. A zero value marks a root whose symbol stays unchanged.
    bool computeCorrections(int degree) {
        for (int k = degree - 1; k >= 0; --k) {
            const std::int64_t root = roots_[k];
            int numerator = 0;
            for (int i = 0; i < degree; ++i) {
                if (evaluator_[i] != fieldMax_) {
                    numerator ^= power(evaluator_[i] + i * root);
                }
            }
            corrections_[k] = 0;
            if (numerator == 0) {
                continue;
            }
            const int secondFactor = power(root * (codec_.firstRoot - 1) + fieldMax_);
            int denominator = 0;
            for (int i = std::min(degree, parityCount_ - 1) & ~1; i >= 0; i -= 2) {
                if (locator_[i + 1] != fieldMax_) {
                    denominator ^= power(locator_[i + 1] + i * root);
                }
            }
            if (denominator == 0) {
                return false;  // cannot happen for distinct roots; refuse rather than divide by zero
            }
            corrections_[k] = power(static_cast<std::int64_t>(logOf(numerator)) + logOf(secondFactor) +
                                    fieldMax_ - logOf(denominator));
        }
        return true;
    }

    // With more errors than the check symbols can place, the locator may still split into roots while
    // the values found do not explain the syndromes; applying them would hand back a word that is no
    // codeword at all as a success. The error pattern found (shortening zone included) must reproduce
    // every syndrome. Within the code's capacity this always holds, so no good block is lost.
    bool correctionsMatchSyndromes(int degree) const {
        for (int i = 0; i < parityCount_; ++i) {
            const int rootExponent =
                reduce(static_cast<std::int64_t>(codec_.firstRoot + i) * codec_.rootStep);
            int sum = 0;
            for (int k = 0; k < degree; ++k) {
                if (corrections_[k] != 0) {
                    const std::int64_t placeExponent =
                        static_cast<std::int64_t>(rootExponent) * (fieldMax_ - 1 - locations_[k]);
                    sum ^= power(logOf(corrections_[k]) + placeExponent);
                }
            }
            if (logOf(sum) != syndromes_[i]) {
                return false;
            }
        }
        return true;
    }

    // Roots in the shortening zone change no symbol here; the caller refuses such a pattern.
    template <typename Cell>
    void applyCorrections(Cell* data, int degree) const {
        for (int k = degree - 1; k >= 0; --k) {
            const int location = locations_[k];
            if (corrections_[k] != 0 && location >= codec_.padCount) {
                Cell& symbol = data[location - codec_.padCount];
                symbol = static_cast<Cell>(static_cast<int>(symbol) ^ corrections_[k]);
            }
        }
    }

    const ReedSolomonCodec& codec_;
    const int fieldMax_;
    const int parityCount_;
    std::vector<int> syndromes_;
    std::vector<int> rootExponents_;
    std::vector<int> locator_;
    std::vector<int> auxiliary_;
    std::vector<int> next_;
    std::vector<int> evaluator_;
    std::vector<int> registers_;
    std::vector<int> roots_;
    std::vector<int> locations_;
    std::vector<int> corrections_;
};

// Checks of the caller's limits that would otherwise lead outside the tables or the data.
template <typename Cell>
bool usableBlock(const ReedSolomonCodec* codec, int cellBits, const Cell* data, const int* erasurePositions,
                 int erasureCount) {
    if (codec == nullptr || data == nullptr || codec->symbolBits > cellBits) {
        return false;
    }
    if (erasureCount < 0 || erasureCount > codec->parityCount ||
        (erasureCount > 0 && erasurePositions == nullptr)) {
        return false;
    }
    for (int i = 0; i < erasureCount; ++i) {
        if (erasurePositions[i] < 0 || erasurePositions[i] >= codec->fieldMax) {
            return false;
        }
    }
    const int length = codec->fieldMax - codec->padCount;
    for (int j = 0; j < length; ++j) {
        const auto symbol = static_cast<std::int64_t>(data[j]);
        if (symbol < 0 || symbol > codec->fieldMax) {
            return false;
        }
    }
    return true;
}

// The corrected block checked afresh: every syndrome zero. The decoder's own match of the pattern
// against the syndromes makes this hold already; it is the one check that does not trust the steps
// before it. The sums at the roots advance side by side, symbol by symbol, so that their independent
// table look-ups overlap; field sums are exact, so the order changes no sum.
template <typename Cell>
bool isCodeword(const ReedSolomonCodec& codec, const std::vector<Cell>& block, std::vector<int>& roots,
                std::vector<int>& sums) {
    const int fieldMax = codec.fieldMax;
    const int count = codec.parityCount;
    if (count == 0 || block.empty()) {
        return true;
    }
    for (int i = 0; i < count; ++i) {
        roots[i] = foldExponent(static_cast<std::int64_t>(codec.firstRoot + i) * codec.rootStep,
                                codec.symbolBits, fieldMax);
    }
    const int* expTable = codec.expTable.data();
    const int* logTable = codec.logTable.data();
    int* sum = sums.data();
    const int* root = roots.data();
    std::fill(sums.begin(), sums.begin() + count, static_cast<int>(block[0]));
    for (std::size_t j = 1; j < block.size(); ++j) {
        const int symbol = static_cast<int>(block[j]);
        for (int i = 0; i < count; ++i) {
            const int s = sum[i];
            // Both exponents lie below fieldMax, so one subtraction reduces their sum.
            const int exponent = logTable[s] + root[i];
            sum[i] =
                s == 0 ? symbol : symbol ^ expTable[exponent >= fieldMax ? exponent - fieldMax : exponent];
        }
    }
    return std::all_of(sums.begin(), sums.begin() + count, [](int s) { return s == 0; });
}

// Decodes a copy, so that a refused block leaves the caller's data (and positions) as they were. A
// pattern that places an error before the block's first codeword is refused: that error cannot be
// applied, so the block would come back as no codeword at all (a far-off reading, not a correction).
template <typename Cell>
RsOutcome correctCells(const ReedSolomonCodec* codec, int cellBits, Cell* data, int* erasurePositions,
                       int erasureCount) noexcept {
    if (!usableBlock(codec, cellBits, data, erasurePositions, erasureCount)) {
        return {RsStatus::Unusable, 0};
    }
    try {
        const int length = codec->fieldMax - codec->padCount;
        std::vector<Cell> block(data, data + length);
        std::vector<int> positions(static_cast<std::size_t>(codec->parityCount) + 1, 0);
        std::copy(erasurePositions, erasurePositions + erasureCount, positions.begin());
        BlockDecoder decoder(*codec);
        const int found = decoder.decode(block.data(), positions.data(), erasureCount);
        if (found < 0) {
            return {RsStatus::Uncorrectable, 0};
        }
        if (found == 0) {
            return {RsStatus::Clean, 0};
        }
        for (int k = 0; k < found; ++k) {
            if (positions[static_cast<std::size_t>(k)] < codec->padCount) {
                return {RsStatus::OutsideBlock, 0};
            }
        }
        std::vector<int> roots(static_cast<std::size_t>(codec->parityCount));
        std::vector<int> sums(static_cast<std::size_t>(codec->parityCount));
        if (!isCodeword(*codec, block, roots, sums)) {
            return {RsStatus::NotACodeword, 0};
        }
        std::copy(block.begin(), block.end(), data);
        if (erasurePositions != nullptr) {
            std::copy(positions.begin(), positions.begin() + found, erasurePositions);
        }
        return {RsStatus::Corrected, found};
    } catch (...) {
        return {RsStatus::Unusable, 0};  // no memory for the copy or the work arrays; nothing changed
    }
}

int countOf(RsOutcome outcome) {
    return outcome.ok() ? outcome.corrected : -1;
}

}  // namespace

ReedSolomonCodec* rsCreateByte(int symbolBits, int fieldPolynomial, int firstRoot, int rootStep,
                               int parityCount, int padCount) noexcept {
    return createCodec(kByteCellBits, symbolBits, fieldPolynomial, firstRoot, rootStep, parityCount,
                       padCount);
}

ReedSolomonCodec* rsCreateWord(int symbolBits, int fieldPolynomial, int firstRoot, int rootStep,
                               int parityCount, int padCount) noexcept {
    return createCodec(kWordCellBits, symbolBits, fieldPolynomial, firstRoot, rootStep, parityCount,
                       padCount);
}

RsOutcome rsCorrectByte(const ReedSolomonCodec* codec, std::uint8_t* data, int* erasurePositions,
                        int erasureCount) noexcept {
    return correctCells(codec, kByteCellBits, data, erasurePositions, erasureCount);
}

RsOutcome rsCorrectWord(const ReedSolomonCodec* codec, std::int32_t* data, int* erasurePositions,
                        int erasureCount) noexcept {
    return correctCells(codec, kWordCellBits, data, erasurePositions, erasureCount);
}

int rsDecodeByte(const ReedSolomonCodec* codec, std::uint8_t* data, int* erasurePositions,
                 int erasureCount) noexcept {
    return countOf(rsCorrectByte(codec, data, erasurePositions, erasureCount));
}

int rsDecodeWord(const ReedSolomonCodec* codec, std::int32_t* data, int* erasurePositions,
                 int erasureCount) noexcept {
    return countOf(rsCorrectWord(codec, data, erasurePositions, erasureCount));
}

int rsDecodeByteWithinBlock(const ReedSolomonCodec* codec, std::uint8_t* data) noexcept {
    return rsDecodeByte(codec, data, nullptr, 0);
}

int rsDecodeWordWithinBlock(const ReedSolomonCodec* codec, std::int32_t* data) noexcept {
    return rsDecodeWord(codec, data, nullptr, 0);
}

void rsRelease(ReedSolomonCodec* codec) noexcept {
    delete codec;
}

int rsReduce(const ReedSolomonCodec* codec, int x) noexcept {
    if (codec == nullptr || codec->fieldMax < 1) {
        return 0;
    }
    if (x >= 0) {
        return foldExponent(x, codec->symbolBits, codec->fieldMax);
    }
    const int residue = foldExponent(-static_cast<std::int64_t>(x), codec->symbolBits, codec->fieldMax);
    return residue == 0 ? 0 : codec->fieldMax - residue;
}

}  // namespace plexore
