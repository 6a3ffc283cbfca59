#pragma once

#include <string>

#include "Foundation/Uuid.hpp"

namespace quorvel {

// One model of one connection, as the model picker names it.
struct ModelPick {
    Uuid connectionID;
    std::string modelID; // the provider's id of the model

    auto operator<=>(const ModelPick&) const = default;
    bool operator==(const ModelPick&) const = default;
};

} // namespace quorvel
