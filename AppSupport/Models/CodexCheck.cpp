#include "AppSupport/Models/CodexCheck.hpp"

#include <algorithm>
#include <vector>

#include "Foundation/Task.hpp"

namespace quorvel {

// What a run may still reach once it has its answer: the state, the generation of the run
// allowed to write it, and the owner's listener.
struct CodexCheck::Shared {
    State state;
    std::uint64_t generation = 0;
    std::vector<Task<void>> runs; // the current one last; earlier ones are cancelled
    std::function<void()> onChange;

    void set(State value)
    {
        if (state == value)
            return;
        state = value;
        if (onChange)
            onChange();
    }
};

std::string_view CodexCheck::fixCommand(CodexProblem problem)
{
    switch (problem) {
    case CodexProblem::notFound:
        return "npm install -g @openai/codex";
    case CodexProblem::cannotRun:
        return "codex --version"; // run in a terminal, it shows why it cannot start
    case CodexProblem::notLoggedIn:
        return "codex login";
    }
    return "codex login";
}

CodexCheck::CodexCheck(std::shared_ptr<CodexRunner> codex, Executor main, State initial)
    : codex_(std::move(codex))
    , main_(std::move(main))
    , shared_(std::make_shared<Shared>())
{
    shared_->state = initial;
}

CodexCheck::~CodexCheck()
{
    ++shared_->generation;
    for (const auto& run : shared_->runs)
        run.cancel();
}

const CodexCheck::State& CodexCheck::state() const
{
    return shared_->state;
}

void CodexCheck::setOnChange(std::function<void()> onChange)
{
    shared_->onChange = std::move(onChange);
}

void CodexCheck::follow(bool isActive)
{
    if (started_ && key_.isActive == isActive)
        return;
    start({ isActive, key_.attempt });
}

void CodexCheck::checkAgain()
{
    start({ key_.isActive, key_.attempt + 1 });
}

void CodexCheck::start(Key key)
{
    started_ = true;
    key_ = key;
    const auto generation = ++shared_->generation;
    std::erase_if(shared_->runs, [](const Task<void>& run) { return run.isDone(); });
    for (const auto& run : shared_->runs)
        run.cancel();
    if (!key.isActive)
        return;
    shared_->set(State::checking());
    shared_->runs.push_back(Task<void>::spawn(main_,
        [codex = codex_, weak = std::weak_ptr<Shared>(shared_), generation](
            CancellationToken token) -> boost::asio::awaitable<void> {
            auto status = co_await codex->checkStatus();
            const auto shared = weak.lock();
            if (!shared || shared->generation != generation || token.isCancelled())
                co_return;
            shared->set(status.problem ? State::failed(*status.problem, std::move(status.toolSaid)) : State::ready());
        }));
}

std::size_t CodexCheck::runsUnderWay() const
{
    return static_cast<std::size_t>(
        std::count_if(shared_->runs.begin(), shared_->runs.end(), [](const Task<void>& run) { return !run.isDone(); }));
}

} // namespace quorvel
