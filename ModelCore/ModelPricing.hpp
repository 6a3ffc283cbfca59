#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "ModelCore/ModelKind.hpp"

namespace quorvel {

// Prices of one model in US dollars per million tokens.
struct ModelPrice {
    double input; // input tokens not served from the provider's cache
    double cachedInput; // input tokens served from the cache
    double output;

    bool operator==(const ModelPrice&) const = default;
};

namespace ModelPricing {

struct LongContextTier {
    std::int64_t threshold; // a call with more input tokens is priced with `price` as a whole
    ModelPrice price;

    bool operator==(const LongContextTier&) const = default;
};

struct Entry {
    ModelPrice base;
    std::optional<LongContextTier> longContext;

    bool operator==(const Entry&) const = default;
};

// The price list of known models, by model id; built once on first use.
const std::map<std::string, Entry, std::less<>>& table();

// The entry of a model id: looked up without a leading "models/", exactly, then once more
// without a trailing date ("-20250514" or "-2025-05-14").
std::optional<Entry> entry(std::string_view model);

// The price that applies to a call: none for openRouter and compatible and for unknown models;
// the long-context tier when the input count is above its threshold.
std::optional<ModelPrice> price(ModelKind kind, std::string_view model, std::int64_t inputTokens);

// The cost of a call in US dollars; cached input counts at most as the whole input.
std::optional<double> cost(
    ModelKind kind, std::string_view model, std::int64_t input, std::int64_t cachedInput, std::int64_t output);

} // namespace ModelPricing
} // namespace quorvel
