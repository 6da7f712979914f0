#include "pdf417/ecc929.h"

#include <array>
#include <vector>

namespace plexore::pdf417 {

namespace {

constexpr int kPrime = 929;
constexpr int kOrder = 928;    // exponents are taken modulo 928
constexpr int kZeroLog = 928;  // log of 0 (and of 929, which is 0 in the field)

struct FieldTables {
    std::array<std::int32_t, kOrder + 1> exp{};  // exp[i] = 3^i, exp[928] = 1
    std::array<std::int32_t, kPrime + 1> log{};  // log[exp[i]] = i; log[0] = log[929] = kZeroLog
};

constexpr FieldTables makeFieldTables() {
    FieldTables t;
    std::int32_t v = 1;
    for (int i = 0; i < kOrder; ++i) {
        t.exp[i] = v;
        t.log[v] = i;
        v = v * 3 % kPrime;
    }
    t.exp[kOrder] = 1;
    t.log[0] = kZeroLog;
    t.log[kPrime] = kZeroLog;
    return t;
}

constexpr FieldTables kField = makeFieldTables();

std::int32_t add(std::int32_t a, std::int32_t b) {
    return (a + b) % kPrime;
}
std::int32_t sub(std::int32_t a, std::int32_t b) {
    return (a - b + kPrime) % kPrime;
}

std::int32_t mul(std::int32_t a, std::int32_t b) {
    if (kField.log[a] == kZeroLog || kField.log[b] == kZeroLog) {
        return 0;
    }
    return kField.exp[(kField.log[a] + kField.log[b]) % kOrder];
}

// a * 3^e for any e >= 0.
std::int32_t mulPow3(std::int32_t a, std::int64_t e) {
    if (kField.log[a] == kZeroLog) {
        return 0;
    }
    return kField.exp[(kField.log[a] + e) % kOrder];
}

// 3^e for any integer e.
std::int32_t pow3(std::int64_t e) {
    return kField.exp[((e % kOrder) + kOrder) % kOrder];
}

std::int32_t div(std::int32_t a, std::int32_t b) {
    if (kField.log[a] == kZeroLog) {
        return 0;
    }
    return kField.exp[(kField.log[a] - kField.log[b] + kOrder) % kOrder];
}

// (-1)^j * v in the field.
std::int32_t alternate(int j, std::int32_t v) {
    return (j % 2 == 0) ? v : sub(0, v);
}

// S_j = sum over positions i = 1..n (counted from the end) of c[n - i] * 3^(i * j), j = 1..k.
// Returns true when every syndrome is 0. The field is the integers modulo 929, so Horner's rule with
// plain products reduced modulo 929 gives the same values (a codeword 929 counts as 0 either way);
// the syndromes advance side by side, codeword by codeword, so that their steps overlap.
bool computeSyndromes(const std::int32_t* c, int n, int k, std::vector<std::int32_t>& s) {
    std::vector<std::int32_t> roots(static_cast<std::size_t>(k) + 1);
    for (int j = 1; j <= k; ++j) {
        roots[j] = pow3(j);
        s[j] = 0;
    }
    std::int32_t* sums = s.data();
    const std::int32_t* x = roots.data();
    for (int i = 0; i < n; ++i) {
        const std::int32_t value = c[i];  // 0..929
        for (int j = 1; j <= k; ++j) {
            sums[j] = (sums[j] + value) * x[j] % kPrime;  // below 1858 * 929, within 32 bits
        }
    }
    bool allZero = true;
    for (int j = 1; j <= k; ++j) {
        allZero = allZero && sums[j] == 0;
    }
    return allZero;
}

// Error locator, coefficients lambda[0..k], evaluated with alternating signs. B is replaced at every
// non-zero discrepancy, without the usual test on the locator's length; kept, as the roots found
// afterwards decide whether the locator is usable.
void computeLocator(const std::vector<std::int32_t>& s, int k, std::vector<std::int32_t>& lambda) {
    std::vector<std::int32_t> b(k + 1, 0);
    std::vector<std::int32_t> t(k + 1, 0);
    lambda.assign(k + 1, 0);
    lambda[0] = 1;
    b[0] = 1;
    for (int r = 1; r <= k; ++r) {
        std::int32_t delta = 0;
        for (int i = 0; i < r; ++i) {
            const std::int32_t term = mul(lambda[i], s[r - i]);
            delta = (i % 2 == 1) ? add(delta, term) : sub(delta, term);
        }
        if (delta == 0) {
            for (int i = k; i >= 1; --i) {
                b[i] = b[i - 1];
            }
            b[0] = 0;
            continue;
        }
        t[0] = lambda[0];
        for (int i = 0; i < k; ++i) {
            t[i + 1] = add(lambda[i + 1], mul(delta, b[i]));
        }
        for (int i = 0; i <= k; ++i) {
            b[i] = div(lambda[i], delta);
        }
        for (int i = 1; i <= k; ++i) {
            lambda[i] = t[i];
        }
    }
}

// Roots of the locator among 3^1 .. 3^929; false when fewer than deg are found. The locator taken
// with alternating signs at 3^i is its value at -3^i, found by Horner's rule modulo 929.
bool findRoots(const std::vector<std::int32_t>& lambda, int deg, std::vector<int>& roots) {
    roots.clear();
    for (int i = 1; i <= kPrime && static_cast<int>(roots.size()) < deg; ++i) {
        const std::int32_t y = kPrime - pow3(i);  // -3^i; 3^i is never 0
        std::int32_t q = 0;
        for (int j = deg; j >= 0; --j) {
            q = (q * y + lambda[j]) % kPrime;
        }
        if (q == 0) {
            roots.push_back(i);
        }
    }
    return static_cast<int>(roots.size()) == deg;
}

}  // namespace

int rsDecode929(std::int32_t* c, int n, int k) {
    for (int i = 0; i < n; ++i) {
        if (c[i] < 0 || c[i] > kPrime) {
            return -1;
        }
    }
    if (k <= 0 || n <= 0) {
        return 0;
    }
    std::vector<std::int32_t> s(k + 1, 0);
    if (computeSyndromes(c, n, k, s)) {
        return 0;
    }
    std::vector<std::int32_t> lambda;
    computeLocator(s, k, lambda);
    int deg = 0;
    for (int i = 0; i <= k; ++i) {
        if (lambda[i] != 0) {
            deg = i;
        }
    }
    // A locator without roots cannot explain non-zero syndromes: report the failure instead of
    // calling the sequence correct.
    std::vector<int> roots;
    if (deg == 0 || !findRoots(lambda, deg, roots)) {
        return -1;
    }
    std::vector<std::int32_t> omega(k + 1, 0);
    for (int i = 0; i < k; ++i) {
        for (int j = 0; j <= deg && j <= i; ++j) {
            omega[i] = add(omega[i], alternate(j, mul(lambda[j], s[i + 1 - j])));
        }
    }
    for (int r = static_cast<int>(roots.size()) - 1; r >= 0; --r) {
        const int rho = roots[r];
        std::int32_t numerator = 0;
        for (int i = 0; i <= k; ++i) {
            numerator = add(numerator, mulPow3(omega[i], static_cast<std::int64_t>(i + 1) * rho));
        }
        std::int32_t denominator = 1;
        for (int other = 0; other < static_cast<int>(roots.size()); ++other) {
            if (other == r) {
                continue;
            }
            const int e = ((rho - roots[other]) % kOrder + kOrder) % kOrder;
            const std::int32_t factor = sub(1, kField.exp[e]);
            // The same root met twice (at i and i + 928) would make the factor 0; it counts as 1.
            denominator = factor == 0 ? denominator : mul(denominator, factor);
        }
        const int location = kOrder - rho;
        if (numerator == 0) {
            continue;  // a root without an error value changes nothing (it still counts, as it always has)
        }
        // An error value outside the sequence cannot be corrected: report the failure rather than
        // return a half-corrected sequence as if it were sound.
        if (location < 1 || location > n) {
            return -1;
        }
        c[n - location] = sub(c[n - location], div(numerator, denominator));
    }
    // The locator is found without a test on its length, so its roots need not describe the errors:
    // only a sequence that is a codeword afterwards counts as corrected.
    if (!computeSyndromes(c, n, k, s)) {
        return -1;
    }
    return static_cast<int>(roots.size());
}

namespace {

// Value of the polynomial p[0] + p[1] x + ... at x.
std::int32_t evaluate(const std::vector<std::int32_t>& p, std::int32_t x) {
    std::int32_t v = 0;
    for (std::size_t i = p.size(); i-- > 0;) {
        v = add(mul(v, x), p[i]);
    }
    return v;
}

// Standard positions: index i of the sequence is the coefficient of x^(n-1-i), its locator 3^(n-1-i).
// S_j = c(3^j), j = 1..k, kept in s[j - 1]; by Horner's rule modulo 929, every syndrome side by side.
bool standardSyndromes(const std::int32_t* c, int n, int k, std::vector<std::int32_t>& s) {
    s.assign(k, 0);
    std::vector<std::int32_t> roots(static_cast<std::size_t>(k));
    for (int j = 1; j <= k; ++j) {
        roots[j - 1] = pow3(j);
    }
    std::int32_t* sums = s.data();
    const std::int32_t* x = roots.data();
    for (int i = 0; i < n; ++i) {
        const std::int32_t value = c[i];  // 0..928
        for (int j = 0; j < k; ++j) {
            sums[j] = (sums[j] * x[j] + value) % kPrime;
        }
    }
    bool allZero = true;
    for (int j = 0; j < k; ++j) {
        allZero = allZero && sums[j] == 0;
    }
    return allZero;
}

int countChanged(const std::int32_t* c, const std::vector<std::int32_t>& received) {
    int changed = 0;
    for (std::size_t i = 0; i < received.size(); ++i) {
        changed += c[i] != received[i] ? 1 : 0;
    }
    return changed;
}

// Error locator from the syndromes: the erasure locator (the product of (1 - X x) over the erased
// positions), extended by Berlekamp-Massey to the errors beyond the erasures. False when the locator
// does not describe errors + erasures within the budget of k - reserve.
bool errorLocator(const std::vector<std::int32_t>& s, int n, int k, const std::vector<int>& erasures,
                  int reserve, std::vector<std::int32_t>& lambda, int& degree) {
    const int e = static_cast<int>(erasures.size());
    lambda.assign(k + 1, 0);
    lambda[0] = 1;
    for (int i : erasures) {
        const std::int32_t x = pow3(n - 1 - i);
        for (int d = k; d >= 1; --d) {
            lambda[d] = sub(lambda[d], mul(x, lambda[d - 1]));
        }
    }
    std::vector<std::int32_t> b = lambda;
    std::vector<std::int32_t> t(k + 1, 0);
    int errors = 0;
    for (int r = e + 1; r <= k; ++r) {
        std::int32_t delta = 0;
        for (int i = 0; i <= k && i < r; ++i) {
            delta = add(delta, mul(lambda[i], s[r - i - 1]));
        }
        if (delta == 0) {
            for (int d = k; d >= 1; --d) {
                b[d] = b[d - 1];
            }
            b[0] = 0;
            continue;
        }
        t[0] = lambda[0];
        for (int d = 1; d <= k; ++d) {
            t[d] = sub(lambda[d], mul(delta, b[d - 1]));
        }
        if (2 * errors <= r - e - 1) {
            for (int d = 0; d <= k; ++d) {
                b[d] = div(lambda[d], delta);
            }
            errors = r - e - errors;
        } else {
            for (int d = k; d >= 1; --d) {
                b[d] = b[d - 1];
            }
            b[0] = 0;
        }
        lambda = t;
    }
    degree = 0;
    for (int d = 0; d <= k; ++d) {
        if (lambda[d] != 0) {
            degree = d;
        }
    }
    return degree == errors + e && 2 * errors + e <= k - reserve;
}

// The positions 0..n-1 whose locators are roots of lambda; false unless there are as many as its
// degree (a root outside the sequence is no position it can correct).
bool errorPositions(const std::vector<std::int32_t>& lambda, int n, int degree, std::vector<int>& positions) {
    positions.clear();
    for (int i = 0; i < n && static_cast<int>(positions.size()) < degree; ++i) {
        if (evaluate(lambda, pow3(-(n - 1 - i))) == 0) {
            positions.push_back(i);
        }
    }
    return static_cast<int>(positions.size()) == degree;
}

// Forney: error value -Omega(1/X) / Lambda'(1/X), Omega = S(x) Lambda(x) mod x^k, subtracted at every
// position; then every syndrome must be zero. False when a value cannot be formed, an error outside
// the erasures changes nothing (the locator does not describe this sequence), or the result is no
// codeword.
bool correctMagnitudes(std::int32_t* c, int n, int k, std::vector<std::int32_t>& s,
                       const std::vector<std::int32_t>& lambda, int degree, const std::vector<int>& positions,
                       const std::vector<char>& erased) {
    std::vector<std::int32_t> omega(k, 0);
    for (int i = 0; i < k; ++i) {
        for (int d = 0; d <= i && d <= degree; ++d) {
            omega[i] = add(omega[i], mul(lambda[d], s[i - d]));
        }
    }
    std::vector<std::int32_t> derivative(degree, 0);
    for (int d = 1; d <= degree; ++d) {
        derivative[d - 1] = mul(d % kPrime, lambda[d]);
    }
    for (int i : positions) {
        const std::int32_t inverse = pow3(-(n - 1 - i));
        const std::int32_t denominator = evaluate(derivative, inverse);
        if (denominator == 0) {
            return false;
        }
        const std::int32_t value = sub(0, div(evaluate(omega, inverse), denominator));
        if (value == 0 && erased[i] == 0) {
            return false;
        }
        c[i] = sub(c[i], value);
    }
    return standardSyndromes(c, n, k, s);
}

}  // namespace

int rsCorrect929(std::int32_t* c, int n, int k, const std::vector<int>& erasures, int reserve) {
    if (n <= 0 || k <= 0 || k >= n || n > kOrder || reserve < 0) {
        return -1;
    }
    for (int i = 0; i < n; ++i) {
        if (c[i] < 0 || c[i] > kPrime - 1) {
            return -1;
        }
    }
    if (static_cast<int>(erasures.size()) > k - reserve) {
        return -1;
    }
    const std::vector<std::int32_t> received(c, c + n);
    std::vector<char> erased(n, 0);
    for (int i : erasures) {
        if (i < 0 || i >= n || erased[i] != 0) {
            return -1;
        }
        erased[i] = 1;
        c[i] = 0;  // the unread value plays no part
    }
    std::vector<std::int32_t> s;
    if (standardSyndromes(c, n, k, s)) {
        return countChanged(c, received);  // the erased values were zeros
    }
    std::vector<std::int32_t> lambda;
    int degree = 0;
    std::vector<int> positions;
    if (!errorLocator(s, n, k, erasures, reserve, lambda, degree) ||
        !errorPositions(lambda, n, degree, positions) ||
        !correctMagnitudes(c, n, k, s, lambda, degree, positions, erased)) {
        return -1;
    }
    return countChanged(c, received);
}

bool isCodeword929(const std::int32_t* c, int n, int k) {
    if (n <= 0 || k <= 0 || k >= n) {
        return false;
    }
    for (int i = 0; i < n; ++i) {
        if (c[i] < 0 || c[i] > kPrime - 1) {
            return false;
        }
    }
    std::vector<std::int32_t> s;
    return standardSyndromes(c, n, k, s);
}

}  // namespace plexore::pdf417
