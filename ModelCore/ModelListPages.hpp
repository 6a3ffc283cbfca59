#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "ModelCore/ModelInfo.hpp"
#include "ModelCore/ModelKind.hpp"
#include "ModelCore/WireObject.hpp"

// One page of a provider's model list: the records, the models a page yields and what the next
// page is asked with. Unlike answers, pages have required fields.
namespace quorvel::ProviderWire {

// A plain list of model identifiers (openAI, compatible); never paged.
struct IDList {
    struct Item {
        std::string id;
        static Item read(const WireObject& object);
    };

    std::vector<Item> data;
    static IDList read(const WireObject& object);

    // openAI models offer the default and all six efforts, compatible ones the default only.
    std::vector<ModelInfo> modelInfos(ModelKind kind) const;
};

// openRouter, paged by offset.
struct OpenRouterPage {
    static constexpr std::size_t pageSize = 1000;

    struct Model {
        std::string id;
        std::optional<std::string> name;
        static Model read(const WireObject& object);
    };

    std::vector<Model> data;
    static OpenRouterPage read(const WireObject& object);

    std::vector<ModelInfo> modelInfos() const;
    // A full page asks for the next one at the number of models collected so far.
    std::optional<std::size_t> nextOffset(std::size_t collected) const;
};

// gemini, paged by token.
struct GeminiPage {
    struct Model {
        std::string name; // "models/" followed by the model's own name
        std::optional<std::string> displayName;
        std::optional<std::vector<std::string>> supportedGenerationMethods;
        static Model read(const WireObject& object);
    };

    std::optional<std::vector<Model>> models; // none is an empty page
    std::optional<std::string> nextPageToken;
    static GeminiPage read(const WireObject& object);

    // Only models that serve "generateContent"; the id keeps "models/".
    std::vector<ModelInfo> modelInfos() const;
    std::optional<std::string> nextToken() const;
};

// anthropic, paged by cursor.
struct AnthropicPage {
    struct Level {
        std::optional<bool> supported;
        static Level read(const WireObject& object);
    };
    struct EffortSupport {
        std::optional<bool> supported;
        std::optional<Level> minimal, low, medium, high, xhigh, max;
        static EffortSupport read(const WireObject& object);
    };
    struct Capabilities {
        std::optional<EffortSupport> effort;
        static Capabilities read(const WireObject& object);
    };
    struct Model {
        std::string id;
        std::optional<std::string> displayName;
        std::optional<Capabilities> capabilities;
        static Model read(const WireObject& object);

        // The levels marked supported, when effort support as a whole is.
        std::vector<Effort> supportedEfforts() const;
    };

    std::vector<Model> data;
    std::optional<bool> hasMore;
    std::optional<std::string> lastId;
    static AnthropicPage read(const WireObject& object);

    std::vector<ModelInfo> modelInfos() const;
    // With more pages: after lastId, else after the last model's id.
    std::optional<std::string> nextCursor() const;
};

} // namespace quorvel::ProviderWire
