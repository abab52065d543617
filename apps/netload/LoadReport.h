#pragma once
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <fmt/format.h>

// The one JSON line a load run prints: what was expected, what arrived, how late, and how
// many bytes each delivered sample cost. Header-only, so the bare relay baseline in bench/
// prints the very same keys.
struct LoadReport {
    int clients = 0;
    uint64_t expected = 0;   // samples sent × receivers each
    uint64_t delivered = 0;  // samples that arrived at a receiver
    std::vector<double> latenciesMs;  // one-way, send to receipt
    uint64_t bytes = 0;      // bytes counted for the delivered samples (see bytesSource)
    std::string bytesSource;
    std::string extra;       // more `"key": value` pairs, comma-separated, or empty

    static double Percentile(std::vector<double> values, double fraction) {
        if (values.empty()) return 0;
        const size_t index = std::min(values.size() - 1, static_cast<size_t>(fraction * values.size()));
        std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(index), values.end());
        return values[index];
    }

    std::string ToJson() const {
        const double loss = expected == 0 ? 0 : std::max(0.0, 1.0 - static_cast<double>(delivered) / expected);
        const double perSample = delivered == 0 ? 0 : static_cast<double>(bytes) / delivered;
        std::string line = fmt::format(
            "{{\"clients\": {}, \"expected\": {}, \"delivered\": {}, \"loss\": {:.6f}, \"p50_ms\": {:.3f}, "
            "\"p99_ms\": {:.3f}, \"bytes_per_sample\": {:.2f}, \"bytes_source\": \"{}\"",
            clients, expected, delivered, loss, Percentile(latenciesMs, 0.50), Percentile(latenciesMs, 0.99),
            perSample, bytesSource);
        if (!extra.empty()) line += ", " + extra;
        return line + "}";
    }
};
