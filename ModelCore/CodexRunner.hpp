#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "Foundation/Actor.hpp"
#include "Foundation/Bytes.hpp"
#include "ModelCore/Effort.hpp"
#include "ModelCore/ExecutableLocator.hpp"
#include "ModelCore/LocalizedText.hpp"
#include "ModelCore/ModelInfo.hpp"
#include "ModelCore/ModelReply.hpp"

namespace quorvel {

class Clock;
class LaunchedProcess;
class ProcessLauncher;

// What the user has to fix before the codex tool can be used: it is nowhere; it is there but
// cannot be run (the system cannot start it, or a library or interpreter it needs is missing);
// it ran and is not logged in.
enum class CodexProblem { notFound, cannotRun, notLoggedIn };

// "codexNotFound", "codexCannotRun" or "codexNotLoggedIn".
LocalizedText message(CodexProblem problem);

// What a check of the tool found: nothing to fix, or the problem, with what the tool itself wrote
// when it ran and failed (the first lines of its standard error, then of its standard output).
struct CodexStatus {
    static constexpr std::size_t mostLines = 6;
    static constexpr std::size_t longestLine = 200; // characters

    std::optional<CodexProblem> problem;
    std::vector<std::string> toolSaid;

    bool operator==(const CodexStatus&) const = default;
};

// The one runner of the outside `codex` tool in a process: finds the tool (a found place is kept
// while the tool is there and can be started; when it has gone, or cannot be started, it is looked
// for again, as a node version switch moves it), checks the login, lists the tool's models, runs
// it with a time-out in private run folders, stops runs on request and ends them all at shutdown.
// An actor: a call that waits for the tool does not hold it, so checks, stops and the shutdown go
// on meanwhile. Runs go in their own process group with standard error on the null device, except
// a model request's and the login check's, whose standard error says why a failed one failed.
class CodexRunner : public std::enable_shared_from_this<CodexRunner> {
public:
    struct Options {
        double statusTimeout = 20; // seconds of the "login status" run
    };

    static std::shared_ptr<CodexRunner> make(ExecutableLocator locator, std::shared_ptr<ProcessLauncher> launcher,
        std::shared_ptr<Clock> clock, Options options);
    static std::shared_ptr<CodexRunner> make(
        ExecutableLocator locator, std::shared_ptr<ProcessLauncher> launcher, std::shared_ptr<Clock> clock)
    {
        return make(std::move(locator), std::move(launcher), std::move(clock), Options {});
    }
    // Over the shared locator, launcher and runtime, made on first use.
    static std::shared_ptr<CodexRunner> shared();

    // No problem when the tool is found and logged in ("login status" exits with 0), and once the
    // runner is shutting down; notFound when it is nowhere; cannotRun when it cannot be started,
    // exits with 126 or 127 (what the shell, env and the dynamic loader end with for a program they
    // cannot execute or whose libraries are missing) or is ended by a signal; notLoggedIn for
    // every other outcome of the run. A kept place whose tool cannot be started is looked up again
    // first, and the tool checked where it is now. A failed run's own lines are logged and
    // answered.
    boost::asio::awaitable<CodexStatus> checkStatus();

    // The models of "debug models", written to "models.json" in a run folder. Throws ModelFailure
    // (codexNotFound, timedOut, codexFailed for a non-zero status or a missing file,
    // malformedResponse for a catalog that does not decode), OutputLimit::Exceeded for a catalog
    // beyond the output limit, the launch's or the file system's error, or Cancelled when `token`
    // fires or the runner shuts down. The folder goes in any case.
    boost::asio::awaitable<std::vector<ModelInfo>> models(double timeout, CancellationToken token);

    // Ends every run: terminate, then kill each run's process group when it lingers. Returns once
    // all runs and stops have ended, after about 3 s at most. Afterwards checks answer none and
    // every other call fails with Cancelled.
    boost::asio::awaitable<void> shutdown();

    // The tool's place. Throws ModelFailure codexNotFound, or Cancelled after shutdown.
    boost::asio::awaitable<std::filesystem::path> executableURL();

    // A new, empty, private (0700) run folder "quorvel-codex-…" under $XDG_RUNTIME_DIR; throws
    // std::filesystem::filesystem_error. Every folder must be given back to endRun.
    boost::asio::awaitable<std::filesystem::path> startRun();
    // Removes the folder and all in it; never fails.
    boost::asio::awaitable<void> endRun(std::filesystem::path folder);

    // Runs the tool: standard input from `input` (else the null device), standard output into
    // `output` and standard error into `errorOutput`, each created 0600 and emptied (else the
    // null device). Returns the exit status (a non-zero one too). Throws the file system's or the
    // launch's error, ModelFailure timedOut when the time-out (seconds) stopped the run,
    // OutputLimit::Exceeded when either output grew beyond the output limit (the run's process
    // group is killed as soon as that is seen), Cancelled when `token` fired (the run is stopped)
    // or the runner shut down. When waiting for the tool fails, the run is stopped before the
    // failure is thrown.
    boost::asio::awaitable<int> execute(std::filesystem::path executable, std::vector<std::string> arguments,
        std::optional<std::filesystem::path> workingDirectory, std::optional<std::filesystem::path> input,
        std::optional<std::filesystem::path> output, double timeout, CancellationToken token,
        std::optional<std::filesystem::path> errorOutput = std::nullopt);

    // One model request through the tool, in a run folder of its own that goes in every case:
    // "schema.json", "prompt.txt" (standard input), "instructions.md", the images as "1.jpg",
    // "2.jpg", ... and the tool's "events.jsonl" (standard output), "errors.txt" (standard error)
    // and "output.json". A non-zero exit is the reply's codexFailed (its status logged once) with
    // what the tool said of it: the message of its failure events, else the last line of its
    // standard error. An empty or missing answer file is its malformedResponse; the usage comes
    // from the events either way. Throws what the folder, a write or execute() throws.
    boost::asio::awaitable<ModelReply> run(std::filesystem::path executable, std::string model,
        std::optional<Effort> effort, std::string instructions, std::string prompt, std::string schema,
        std::vector<Bytes> images, double timeout, CancellationToken token);

    // Run folders not yet ended (for checks of their clean-up).
    boost::asio::awaitable<std::int64_t> activeRunCount();

private:
    CodexRunner(ExecutableLocator locator, std::shared_ptr<ProcessLauncher> launcher, std::shared_ptr<Clock> clock,
        Options options);

    struct StatusRun;

    // The kept place while the tool is there, else a new search's.
    boost::asio::awaitable<std::optional<std::filesystem::path>> findExecutable();
    boost::asio::awaitable<CodexStatus> checkStatusIsolated();
    boost::asio::awaitable<StatusRun> runStatus(const std::filesystem::path& executable);
    boost::asio::awaitable<std::vector<ModelInfo>> modelsIsolated(double timeout, CancellationToken token);
    boost::asio::awaitable<void> shutdownIsolated();
    boost::asio::awaitable<std::filesystem::path> executableIsolated();
    boost::asio::awaitable<int> executeIsolated(std::filesystem::path executable, std::vector<std::string> arguments,
        std::optional<std::filesystem::path> workingDirectory, std::optional<std::filesystem::path> input,
        std::optional<std::filesystem::path> output, double timeout, CancellationToken token,
        std::optional<std::filesystem::path> errorOutput);
    boost::asio::awaitable<ModelReply> runIsolated(std::filesystem::path executable, std::string model,
        std::optional<Effort> effort, std::string instructions, std::string prompt, std::string schema,
        std::vector<Bytes> images, double timeout, CancellationToken token);
    boost::asio::awaitable<ModelReply> runIn(const std::filesystem::path& folder, std::filesystem::path executable,
        std::string model, std::optional<Effort> effort, std::string instructions, std::string prompt,
        std::string schema, std::vector<Bytes> images, double timeout, CancellationToken token);
    std::filesystem::path startRunIsolated();
    void endRunIsolated(const std::filesystem::path& folder);
    // Stops a run's process group when the run is still there; on the actor.
    void stop(std::uint64_t run);
    // Counts a group stop until it has finished; on the actor.
    void track(Task<void> stop);

    Actor actor_;
    ExecutableLocator locator_;
    std::shared_ptr<ProcessLauncher> launcher_;
    std::shared_ptr<Clock> clock_;
    Options options_;

    std::optional<std::filesystem::path> executable_;
    std::map<std::uint64_t, std::shared_ptr<LaunchedProcess>> running_;
    std::uint64_t nextRun_ = 1;
    std::int64_t activeRuns_ = 0;
    std::int64_t stopping_ = 0;
    bool isTerminating_ = false;
};

} // namespace quorvel
