#pragma once
// Figures that hold on a busy machine: medians and percentiles of timed passes, and ratios taken pass by
// pass between sides measured in turn (a load that comes and goes slows both sides of one pass alike),
// with as many passes as it takes for the median ratio to be known within a given spread.

#include <time.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace benchsupport {

/// This thread's CPU time in milliseconds: what a stretch of work cost, without the time the thread
/// waited for a core that other work held.
inline double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

/// The median; 0 for no values.
inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

/// The q-quantile (0..1) by the nearest rank; 0 for no values.
inline double percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const double rank = std::ceil(q * static_cast<double>(v.size()));
    const size_t i = rank < 1 ? 0 : static_cast<size_t>(rank) - 1;
    return v[std::min(i, v.size() - 1)];
}

/// Ratios collected pass by pass until each one's median is known within spread (the width of its 95 %
/// interval of the median, by order statistics, over the median), or maxPasses are run.
class SettlingRatios {
public:
    SettlingRatios(size_t ratios, double spread = 0.05, int minPasses = 9, int maxPasses = 61)
        : values_(ratios), spread_(spread), minPasses_(minPasses), maxPasses_(maxPasses) {}

    /// One pass's ratios, in the order given at construction.
    void add(const std::vector<double>& ratios) {
        for (size_t k = 0; k < values_.size() && k < ratios.size(); ++k) values_[k].push_back(ratios[k]);
        ++passes_;
    }
    /// Whether enough passes are in.
    bool settled() const {
        if (passes_ >= maxPasses_) return true;
        if (passes_ < minPasses_) return false;
        for (size_t k = 0; k < values_.size(); ++k)
            if (width(k) > spread_) return false;
        return true;
    }
    /// The median of ratio k.
    double ratio(size_t k) const { return median(values_[k]); }
    /// The width of ratio k's 95 % interval of the median over the median.
    double width(size_t k) const {
        std::vector<double> v = values_[k];
        if (v.size() < 3) return 1e9;
        std::sort(v.begin(), v.end());
        const double n = static_cast<double>(v.size());
        const long lo = std::max(0L, static_cast<long>(std::floor((n - 1.96 * std::sqrt(n)) / 2.0)));
        const long hi = std::min(static_cast<long>(v.size()) - 1, static_cast<long>(v.size()) - 1 - lo);
        const double m = median(v);
        return m > 0 ? (v[static_cast<size_t>(hi)] - v[static_cast<size_t>(lo)]) / m : 1e9;
    }
    int passes() const { return passes_; }

private:
    std::vector<std::vector<double>> values_;
    double spread_;
    int minPasses_, maxPasses_;
    int passes_ = 0;
};

}  // namespace benchsupport
