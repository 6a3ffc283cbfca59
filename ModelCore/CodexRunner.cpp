#include "ModelCore/CodexRunner.hpp"

#include <fcntl.h>

#include <atomic>
#include <cerrno>
#include <system_error>

#include <boost/asio/post.hpp>

#include "Foundation/Clock.hpp"
#include "Foundation/Log.hpp"
#include "Foundation/Runtime.hpp"
#include "Foundation/Text.hpp"
#include "ModelCore/CodexArguments.hpp"
#include "ModelCore/CodexCatalog.hpp"
#include "ModelCore/CodexEvents.hpp"
#include "ModelCore/CommandRunner.hpp"
#include "ModelCore/ModelFailure.hpp"
#include "ModelCore/OutputLimit.hpp"
#include "ModelCore/PlainText.hpp"
#include "Platform/DataAtRest.hpp"
#include "Platform/FileDescriptor.hpp"
#include "Platform/Processes/ProcessLauncher.hpp"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

constexpr int shutdownPolls = 30;
constexpr double shutdownPollInterval = 0.1;

FileDescriptor openFile(const fs::path& path, int flags)
{
    FileDescriptor file(::open(path.c_str(), flags | O_CLOEXEC, 0600));
    if (!file)
        throw fs::filesystem_error(
            "cannot open a file of the codex run", path, std::error_code(errno, std::generic_category()));
    return file;
}

const Log& codexRunnerLog()
{
    static const Log log("codex");
    return log;
}

// Writes the whole file at once (0600); throws std::filesystem::filesystem_error.
void writeFile(const fs::path& path, ByteView contents)
{
    const FileDescriptor file = openFile(path, O_WRONLY | O_CREAT | O_TRUNC);
    std::size_t written = 0;
    while (written < contents.size()) {
        const auto count = ::write(file.get(), contents.data() + written, contents.size() - written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            throw fs::filesystem_error(
                "cannot write a file of the codex run", path, std::error_code(errno, std::generic_category()));
        written += static_cast<std::size_t>(count);
    }
}

// None when the file is not there; throws OutputLimit::Exceeded beyond the output limit.
std::optional<Bytes> readWholeFile(const fs::path& path)
{
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file)
        return std::nullopt;
    return OutputLimit::read(file.get());
}

constexpr std::size_t failureDetailLength = 200;

// What a failed run said of its failure: the message of its failure events, else the last line
// it wrote on standard error; its first line, at most 200 characters; empty when it said nothing.
std::string failureDetail(const std::optional<Bytes>& events, const fs::path& errors)
{
    std::optional<std::string> said = events ? CodexEvents::failureMessage(*events) : std::nullopt;
    if (!said) {
        try {
            if (const auto written = readWholeFile(errors)) {
                const std::string text = PlainText::decodedReplacingInvalid(*written);
                const std::string_view kept = PlainText::trimmed(text);
                said = std::string(kept.substr(kept.find_last_of("\n\r") + 1));
            }
        } catch (const std::exception&) {
            // nothing readable said
        }
    }
    const std::string text = said.value_or("");
    return graphemePrefix(
        PlainText::trimmedSpacesAndTabs(PlainText::firstLine(PlainText::trimmed(text))), failureDetailLength);
}

// What a failed run wrote in these files, in their order: their first non-empty lines, without
// terminal control sequences, each cut to its first characters.
std::vector<std::string> toolLines(const std::vector<fs::path>& files)
{
    std::vector<std::string> lines;
    for (const auto& path : files) {
        std::optional<Bytes> written;
        try {
            written = readWholeFile(path);
        } catch (const std::exception&) {
            // beyond the limit: nothing readable said
        }
        if (!written)
            continue;
        std::string text = PlainText::decodedReplacingInvalid(*written);
        std::string_view rest = text;
        while (!rest.empty() && lines.size() < CodexStatus::mostLines) {
            const auto end = rest.find_first_of("\n\r");
            const std::string line = PlainText::withoutControls(rest.substr(0, end));
            if (const auto kept = PlainText::trimmed(line); !kept.empty())
                lines.push_back(graphemePrefix(kept, CodexStatus::longestLine));
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        }
    }
    return lines;
}

std::string joinedLines(const std::vector<std::string>& lines)
{
    std::string joined;
    for (const auto& line : lines)
        joined += (joined.empty() ? "" : " / ") + line;
    return joined;
}

} // namespace

// One "login status" run: its exit status, unless it could not be started (the launch's error)
// or failed otherwise (a time-out, a file of the run); what it wrote.
struct CodexRunner::StatusRun {
    std::optional<int> status;
    std::optional<std::string> launchFailure;
    std::optional<std::string> failure;
    std::vector<std::string> said;

    // The system, the shell or env could not execute it (126, 127), or it could not be launched.
    bool couldNotStart() const { return launchFailure || status == 126 || status == 127; }
};

LocalizedText message(CodexProblem problem)
{
    switch (problem) {
    case CodexProblem::notFound:
        return LocalizedText::key("codexNotFound");
    case CodexProblem::cannotRun:
        return LocalizedText::key("codexCannotRun");
    case CodexProblem::notLoggedIn:
        return LocalizedText::key("codexNotLoggedIn");
    }
    return LocalizedText::key("codexNotLoggedIn");
}

CodexRunner::CodexRunner(
    ExecutableLocator locator, std::shared_ptr<ProcessLauncher> launcher, std::shared_ptr<Clock> clock, Options options)
    : actor_(Runtime::shared().executor())
    , locator_(std::move(locator))
    , launcher_(std::move(launcher))
    , clock_(std::move(clock))
    , options_(options)
{
}

std::shared_ptr<CodexRunner> CodexRunner::make(
    ExecutableLocator locator, std::shared_ptr<ProcessLauncher> launcher, std::shared_ptr<Clock> clock, Options options)
{
    return std::shared_ptr<CodexRunner>(
        new CodexRunner(std::move(locator), std::move(launcher), std::move(clock), options));
}

std::shared_ptr<CodexRunner> CodexRunner::shared()
{
    static const auto runner
        = make(ExecutableLocator::shared(), ProcessLauncher::shared(), Runtime::shared().clock(), Options {});
    return runner;
}

boost::asio::awaitable<CodexStatus> CodexRunner::checkStatus()
{
    return actor_.call(&CodexRunner::checkStatusIsolated, shared_from_this());
}

boost::asio::awaitable<std::vector<ModelInfo>> CodexRunner::models(double timeout, CancellationToken token)
{
    return actor_.call(&CodexRunner::modelsIsolated, shared_from_this(), timeout, std::move(token));
}

boost::asio::awaitable<void> CodexRunner::shutdown()
{
    return actor_.call(&CodexRunner::shutdownIsolated, shared_from_this());
}

boost::asio::awaitable<fs::path> CodexRunner::executableURL()
{
    return actor_.call(&CodexRunner::executableIsolated, shared_from_this());
}

boost::asio::awaitable<fs::path> CodexRunner::startRun()
{
    return actor_.call(&CodexRunner::startRunIsolated, shared_from_this());
}

boost::asio::awaitable<void> CodexRunner::endRun(fs::path folder)
{
    return actor_.call(&CodexRunner::endRunIsolated, shared_from_this(), std::move(folder));
}

boost::asio::awaitable<int> CodexRunner::execute(fs::path executable, std::vector<std::string> arguments,
    std::optional<fs::path> workingDirectory, std::optional<fs::path> input, std::optional<fs::path> output,
    double timeout, CancellationToken token, std::optional<fs::path> errorOutput)
{
    return actor_.call(&CodexRunner::executeIsolated, shared_from_this(), std::move(executable), std::move(arguments),
        std::move(workingDirectory), std::move(input), std::move(output), timeout, std::move(token),
        std::move(errorOutput));
}

boost::asio::awaitable<std::int64_t> CodexRunner::activeRunCount()
{
    auto count = [self = shared_from_this()] { return self->activeRuns_; };
    return actor_.call(std::move(count));
}

boost::asio::awaitable<std::optional<fs::path>> CodexRunner::findExecutable()
{
    if (executable_ && !isExecutableFile(*executable_)) {
        codexRunnerLog().notice("The codex tool is no longer at " + executable_->string() + ": looking for it again");
        executable_.reset();
    }
    if (!executable_) {
        // A failed search is tried again next time; a found place is kept.
        executable_ = co_await locator_.locate("codex");
    }
    co_return executable_;
}

boost::asio::awaitable<CodexStatus> CodexRunner::checkStatusIsolated()
{
    // While the app quits nothing is reported: no problem is shown on the way out.
    if (isTerminating_)
        co_return CodexStatus {};
    auto executable = co_await findExecutable();
    if (!executable)
        co_return CodexStatus { CodexProblem::notFound, {} };
    auto run = co_await runStatus(*executable);
    if (run.couldNotStart()) {
        // What was found once may have moved since: the tool is judged where it is now.
        executable_.reset();
        const auto found = co_await findExecutable();
        if (!found) {
            codexRunnerLog().error(
                "The codex tool at " + executable->string() + " cannot be started and is found nowhere else");
            co_return CodexStatus { CodexProblem::notFound, {} };
        }
        if (*found != *executable) {
            codexRunnerLog().notice("The codex tool moved from " + executable->string() + " to " + found->string());
            executable = found;
            run = co_await runStatus(*executable);
        }
    }
    if (run.status == 0 || isTerminating_)
        co_return CodexStatus {};
    std::string outcome = "failed in \"login status\": " + run.failure.value_or("");
    if (run.launchFailure)
        outcome = "cannot be started: " + *run.launchFailure;
    else if (run.status)
        outcome = "ended \"login status\" with " + std::to_string(*run.status);
    if (!run.said.empty())
        outcome += "; it said: " + joinedLines(run.said);
    codexRunnerLog().error("The codex tool at " + executable->string() + " " + outcome);
    // Above 128: a signal ended it. Logging in would not help with any of these.
    const bool cannotRun = run.couldNotStart() || (run.status && *run.status > 128);
    co_return CodexStatus { cannotRun ? CodexProblem::cannotRun : CodexProblem::notLoggedIn, std::move(run.said) };
}

boost::asio::awaitable<CodexRunner::StatusRun> CodexRunner::runStatus(const fs::path& executable)
{
    StatusRun run;
    std::optional<fs::path> folder;
    try {
        folder = startRunIsolated();
    } catch (const fs::filesystem_error&) {
        // checked all the same, without what the tool says
    }
    const auto output = folder ? std::optional(*folder / "status.txt") : std::nullopt;
    const auto errors = folder ? std::optional(*folder / "errors.txt") : std::nullopt;
    try {
        std::vector<std::string> arguments { "login", "status" };
        run.status = co_await executeIsolated(executable, std::move(arguments), std::nullopt, std::nullopt, output,
            options_.statusTimeout, CancellationToken(), errors);
    } catch (const fs::filesystem_error& error) {
        run.failure = error.what(); // a file of the run: nothing is known of the tool
    } catch (const std::system_error& error) {
        run.launchFailure = error.what();
    } catch (const std::exception& error) {
        run.failure = error.what(); // it ran, but the login could not be confirmed
    }
    if (folder) {
        run.said = toolLines({ *errors, *output });
        endRunIsolated(*folder);
    }
    co_return run;
}

boost::asio::awaitable<fs::path> CodexRunner::executableIsolated()
{
    if (isTerminating_)
        throw Cancelled();
    const auto executable = co_await findExecutable();
    if (!executable)
        throw ModelFailure(ModelFailure::Code::codexNotFound);
    co_return *executable;
}

boost::asio::awaitable<std::vector<ModelInfo>> CodexRunner::modelsIsolated(double timeout, CancellationToken token)
{
    const auto executable = co_await executableIsolated();
    const auto folder = startRunIsolated();
    const auto catalog = folder / "models.json";
    std::optional<Bytes> document;
    std::exception_ptr failure;
    try {
        std::vector<std::string> arguments { "debug", "models" };
        const int status = co_await executeIsolated(
            executable, std::move(arguments), folder, std::nullopt, catalog, timeout, token, std::nullopt);
        if (status == 0)
            document = readWholeFile(catalog);
    } catch (...) {
        failure = std::current_exception();
    }
    endRunIsolated(folder);
    if (failure)
        std::rethrow_exception(failure);
    if (!document)
        throw ModelFailure(ModelFailure::Code::codexFailed);
    co_return CodexCatalog::models(*document);
}

boost::asio::awaitable<ModelReply> CodexRunner::run(fs::path executable, std::string model,
    std::optional<Effort> effort, std::string instructions, std::string prompt, std::string schema,
    std::vector<Bytes> images, double timeout, CancellationToken token)
{
    return actor_.call(&CodexRunner::runIsolated, shared_from_this(), std::move(executable), std::move(model), effort,
        std::move(instructions), std::move(prompt), std::move(schema), std::move(images), timeout, std::move(token));
}

boost::asio::awaitable<ModelReply> CodexRunner::runIsolated(fs::path executable, std::string model,
    std::optional<Effort> effort, std::string instructions, std::string prompt, std::string schema,
    std::vector<Bytes> images, double timeout, CancellationToken token)
{
    const auto folder = startRunIsolated();
    std::optional<ModelReply> reply;
    std::exception_ptr failure;
    try {
        reply = co_await runIn(folder, std::move(executable), std::move(model), effort, std::move(instructions),
            std::move(prompt), std::move(schema), std::move(images), timeout, std::move(token));
    } catch (...) {
        failure = std::current_exception();
    }
    endRunIsolated(folder);
    if (failure)
        std::rethrow_exception(failure);
    co_return std::move(*reply);
}

boost::asio::awaitable<ModelReply> CodexRunner::runIn(const fs::path& folder, fs::path executable, std::string model,
    std::optional<Effort> effort, std::string instructions, std::string prompt, std::string schema,
    std::vector<Bytes> images, double timeout, CancellationToken token)
{
    const auto schemaFile = folder / "schema.json";
    const auto outputFile = folder / "output.json";
    const auto eventsFile = folder / "events.jsonl";
    const auto errorsFile = folder / "errors.txt";
    const auto promptFile = folder / "prompt.txt";
    const auto instructionsFile = folder / "instructions.md";
    writeFile(schemaFile, byteView(schema));
    writeFile(promptFile, byteView(prompt));
    writeFile(instructionsFile, byteView(instructions));
    std::vector<std::string> imagePaths;
    for (std::size_t index = 0; index < images.size(); ++index) {
        const auto imageFile = folder / (std::to_string(index + 1) + ".jpg");
        writeFile(imageFile, images[index]);
        imagePaths.push_back(imageFile.string());
    }
    auto arguments = CodexArguments::exec(
        model, effort, schemaFile.string(), outputFile.string(), instructionsFile.string(), imagePaths);
    const int status = co_await executeIsolated(std::move(executable), std::move(arguments), folder, promptFile,
        eventsFile, timeout, std::move(token), errorsFile);

    ModelReply reply { std::nullopt, ModelFailure(ModelFailure::Code::malformedResponse) };
    std::optional<Bytes> events;
    try {
        events = readWholeFile(eventsFile);
    } catch (const std::exception&) {
        // unreadable events: no usage, nothing said
    }
    if (events)
        reply.usage = CodexEvents::usage(*events);
    if (status != 0) {
        codexRunnerLog().error("Codex 종료 코드 " + std::to_string(status));
        reply.output = ModelFailure::codexFailed(failureDetail(events, errorsFile));
        co_return reply;
    }
    try {
        if (auto answer = readWholeFile(outputFile); answer && !answer->empty())
            reply.output = std::move(*answer);
    } catch (const std::exception&) {
        // an unreadable answer stays malformedResponse
    }
    co_return reply;
}

fs::path CodexRunner::startRunIsolated()
{
    auto folder = makePrivateTemporaryFolder("quorvel-codex-");
    ++activeRuns_;
    return folder;
}

void CodexRunner::endRunIsolated(const fs::path& folder)
{
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    --activeRuns_;
}

boost::asio::awaitable<int> CodexRunner::executeIsolated(fs::path executable, std::vector<std::string> arguments,
    std::optional<fs::path> workingDirectory, std::optional<fs::path> input, std::optional<fs::path> output,
    double timeout, CancellationToken token, std::optional<fs::path> errorOutput)
{
    FileDescriptor inputFile;
    FileDescriptor outputFile;
    FileDescriptor errorFile;
    if (input)
        inputFile = openFile(*input, O_RDONLY);
    if (output)
        outputFile = openFile(*output, O_WRONLY | O_CREAT | O_TRUNC);
    if (errorOutput)
        errorFile = openFile(*errorOutput, O_WRONLY | O_CREAT | O_TRUNC);
    if (isTerminating_)
        throw Cancelled();

    const ProcessLaunch launch { .executable = std::move(executable),
        .arguments = std::move(arguments),
        .workingDirectory = std::move(workingDirectory),
        .standardInput = inputFile.get(),
        .standardOutput = outputFile.get(),
        .standardError = errorFile.get() };
    const auto process = launcher_->launch(launch);
    inputFile.reset();

    const std::uint64_t run = nextRun_++;
    running_.emplace(run, process);
    auto timedOut = std::make_shared<std::atomic<bool>>(false);
    auto timer = actor_.spawn([self = shared_from_this(), run, timeout, timedOut](
                                  CancellationToken timerToken) -> boost::asio::awaitable<void> {
        try {
            co_await self->clock_->sleep(timeout, timerToken);
        } catch (const Cancelled&) {
            co_return;
        }
        *timedOut = true;
        self->stop(run);
    });
    const std::weak_ptr<CodexRunner> weak = weak_from_this();
    const auto cancellation = token.onCancel([weak, run, executor = actor_.executor()] {
        boost::asio::post(executor, [weak, run] {
            if (const auto self = weak.lock())
                self->stop(run);
        });
    });

    std::vector<Task<void>> outputWatches;
    std::optional<int> status;
    std::exception_ptr failure;
    try {
        for (const FileDescriptor* file : { &outputFile, &errorFile }) {
            if (*file)
                outputWatches.push_back(
                    OutputLimit::watch(file->get(), actor_.executor(), clock_, [process] { process->killGroup(); }));
        }
        status = co_await process->exitStatus();
    } catch (...) {
        failure = std::current_exception();
    }
    timer.cancel();
    for (const auto& watch : outputWatches)
        watch.cancel();
    if (failure) {
        // Nothing waits for the run any more: it must not go on unwatched.
        stop(run);
        running_.erase(run);
        std::rethrow_exception(failure);
    }
    running_.erase(run);
    if (token.isCancelled() || isTerminating_)
        throw Cancelled();
    if (*timedOut)
        throw ModelFailure(ModelFailure::Code::timedOut);
    for (const FileDescriptor* file : { &outputFile, &errorFile }) {
        if (*file && OutputLimit::isExceeded(file->get()))
            throw OutputLimit::Exceeded();
    }
    co_return *status;
}

void CodexRunner::stop(std::uint64_t run)
{
    const auto found = running_.find(run);
    if (found == running_.end())
        return;
    if (auto stopping = terminateProcessGroup(found->second, clock_))
        track(std::move(*stopping));
}

void CodexRunner::track(Task<void> stop)
{
    ++stopping_;
    actor_.spawn([self = shared_from_this(), stop](CancellationToken) -> boost::asio::awaitable<void> {
        try {
            co_await stop.result();
        } catch (const std::exception&) {
        }
        --self->stopping_;
    });
}

boost::asio::awaitable<void> CodexRunner::shutdownIsolated()
{
    isTerminating_ = true;
    for (const auto& [run, process] : running_) {
        if (auto stopping = terminateProcessGroup(process, clock_))
            track(std::move(*stopping));
    }
    for (int poll = 0; poll < shutdownPolls && (activeRuns_ > 0 || stopping_ > 0); ++poll) {
        try {
            co_await clock_->sleep(shutdownPollInterval);
        } catch (const std::exception&) {
            // an interrupted sleep counts as done
        }
    }
}

} // namespace quorvel
