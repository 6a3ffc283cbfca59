#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/Executor.hpp"
#include "ModelCore/CodexRunner.hpp"

namespace quorvel {

// The live check of the codex tool that a view shows while the codex kind is chosen: whether the
// tool is found and logged in. A run is identified by its key, the active flag and the attempt;
// a new key cancels the run under way, and a run whose key changed, or whose owner went away,
// never writes its answer. There is no automatic retry: the owner asks for one with
// checkAgain(). Main executor only.
class CodexCheck {
public:
    enum class Phase { problem, checking, ready };
    struct State {
        Phase phase = Phase::checking;
        std::optional<CodexProblem> problem; // with `problem` only
        std::vector<std::string> toolSaid; // with `problem`: the tool's own lines, when it ran and failed

        static State checking() { return {}; }
        static State ready() { return { Phase::ready, std::nullopt, {} }; }
        static State failed(CodexProblem problem, std::vector<std::string> toolSaid = {})
        {
            return { Phase::problem, problem, std::move(toolSaid) };
        }
        bool operator==(const State&) const = default;
    };
    struct Key {
        bool isActive = false;
        int attempt = 0;
        bool operator==(const Key&) const = default;
    };

    // The command that fixes a problem, or shows why it is one: "npm install -g @openai/codex",
    // "codex --version" or "codex login".
    static std::string_view fixCommand(CodexProblem problem);

    // Starts in `initial` with attempt 0; nothing runs before the first follow().
    CodexCheck(std::shared_ptr<CodexRunner> codex, Executor main, State initial = State::checking());
    // The run under way, if any, never writes.
    ~CodexCheck();
    CodexCheck(const CodexCheck&) = delete;
    CodexCheck& operator=(const CodexCheck&) = delete;

    const State& state() const;
    int attempt() const { return key_.attempt; }
    bool isActive() const { return key_.isActive; }

    // Called whenever the owner's flag may have changed: a new key cancels the run under way;
    // an active one starts a run (state checking, then the answer). An inactive key leaves the
    // state as it was.
    void follow(bool isActive);
    // The next attempt: with the flag on, a new run.
    void checkAgain();

    // Runs still waiting for the tool, a cancelled one too (its answer is dropped when it comes).
    std::size_t runsUnderWay() const;

    // Hears every change of the state.
    void setOnChange(std::function<void()> onChange);

private:
    struct Shared;
    void start(Key key);

    std::shared_ptr<CodexRunner> codex_;
    Executor main_;
    std::shared_ptr<Shared> shared_;
    Key key_;
    bool started_ = false;
};

} // namespace quorvel
