#pragma once

#include <memory>
#include <string>
#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)

#include <boost/asio/awaitable.hpp>

#include "ContextCore/Rules/PromptKeys.hpp"

namespace quorvel {

class ContextStore;

// The user's projects and project corrections as the model inputs show them.
struct ProjectInputs {
    PromptKeys keys; // "p1"... over the listed projects, to read the models' answers back
    std::string projectsText; // the project views as JSON, or "none"
    std::string correctionsText; // one line per project correction, or "none"
};

// Reads the projects most recently worked on with their example contexts and clues, and (only
// when there is a project) the user's project corrections. Runs on the store's worker, in the
// caller's visit; store errors are thrown unchanged.
ProjectInputs readProjectInputs(ContextStore& store);
// The same as one visit to the store's worker; the caller continues on its own executor.
boost::asio::awaitable<ProjectInputs> loadProjectViews(std::shared_ptr<ContextStore> store);

// The user's standing productivity corrections, one line each, or "none".
std::string readProductivityCorrections(ContextStore& store);
boost::asio::awaitable<std::string> productivityCorrectionsText(std::shared_ptr<ContextStore> store);

} // namespace quorvel
