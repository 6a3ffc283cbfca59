#include <gtest/gtest.h>

#include <stdlib.h>

#include <signal.h>
#include <sys/resource.h>

#include <fstream>
#include <thread>

#include "Foundation/Runtime.hpp"
#include "Foundation/Task.hpp"
#include "ModelCore/CodexRunner.hpp"
#include "ModelCore/ModelFailure.hpp"
#include "ModelCore/OutputLimit.hpp"
#include "Platform/Processes/ProcessLauncher.hpp"
#include "tests/ModelCore/SharedRuntime.hpp"
#include "tests/support/Coroutines.hpp"
#include "tests/support/LogRecorder.hpp"
#include "tests/support/ProcessState.hpp"
#include "tests/support/TemporaryDirectory.hpp"
#include "tests/support/UnwaitableLauncher.hpp"
#include "tests/support/WaitUntil.hpp"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;
using Code = ModelFailure::Code;

constexpr const char* catalog = R"({"models":[
  {"slug":"gpt-test","display_name":"GPT Test","visibility":"list","supported_reasoning_levels":[{"effort":"high"},{"effort":"low"}]},
  {"slug":"hidden","visibility":"hide"}]})";

using test::run;
class CodexRunnerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
        fs::create_directories(bin);
    }

    // Installs a fake codex tool whose "login status" and "debug models" runs do what is given.
    void install(const std::string& loginStatus, const std::string& debugModels = "exit 0")
    {
        const auto tool = bin / "codex";
        std::ofstream(tool) << "#!/bin/sh\ncase \"$1 $2\" in\n  \"login status\") " << loginStatus
                            << " ;;\n  \"debug models\") " << debugModels << " ;;\nesac\n";
        fs::permissions(tool, fs::perms::owner_all);
    }

    std::shared_ptr<CodexRunner> makeRunner(CodexRunner::Options options = {})
    {
        runners.push_back(CodexRunner::make(ExecutableLocator({ { bin }, std::nullopt }, CommandRunner::shared()),
            ProcessLauncher::shared(), Runtime::shared().clock(), options));
        return runners.back();
    }

    // Waits for the stops still going on, so nothing outlives the test.
    void TearDown() override
    {
        for (const auto& runner : runners)
            run(runner->shutdown());
    }

    template <class T> std::exception_ptr failureOf(boost::asio::awaitable<T> coroutine)
    {
        try {
            run(std::move(coroutine));
        } catch (...) {
            return std::current_exception();
        }
        return nullptr;
    }

    static std::optional<Code> modelFailure(std::exception_ptr error)
    {
        try {
            if (error)
                std::rethrow_exception(error);
        } catch (const ModelFailure& failure) {
            return failure.code();
        } catch (...) {
        }
        return std::nullopt;
    }

    static bool isCancelled(std::exception_ptr error)
    {
        try {
            if (error)
                std::rethrow_exception(error);
        } catch (const Cancelled&) {
            return true;
        } catch (...) {
        }
        return false;
    }

    std::size_t runFolders() const
    {
        std::size_t count = 0;
        for (const auto& entry : fs::directory_iterator(runtime.path()))
            count += entry.path().filename().string().starts_with("quorvel-codex-");
        return count;
    }

    std::vector<std::shared_ptr<CodexRunner>> runners;
    test::TemporaryDirectory runtime;
    test::TemporaryDirectory home;
    const fs::path bin = home / "bin";
};

TEST_F(CodexRunnerTest, TheToolIsFoundOnceInstalledAndItsLoginDecides)
{
    const auto runner = makeRunner();
    EXPECT_EQ(run(runner->checkStatus()).problem, CodexProblem::notFound);
    EXPECT_EQ(modelFailure(failureOf(runner->executableURL())), Code::codexNotFound);

    install("exit 0");
    EXPECT_EQ(run(runner->checkStatus()).problem, std::nullopt); // found without a restart
    EXPECT_EQ(run(runner->executableURL()), bin / "codex");

    install("exit 1");
    EXPECT_EQ(run(runner->checkStatus()).problem, CodexProblem::notLoggedIn);
}

TEST_F(CodexRunnerTest, AToolThatCannotRunIsNoLoginProblem)
{
    const auto runner = makeRunner();
    const std::vector<std::pair<std::string, CodexProblem>> cases {
        { "exit 126", CodexProblem::cannotRun },
        // The dynamic loader's end for a missing library, and env's for a missing interpreter.
        { "echo 'codex: error while loading shared libraries: libssl.so.3: cannot open shared object file' >&2; exit 127",
            CodexProblem::cannotRun },
        { "kill -SEGV $$", CodexProblem::cannotRun },
        { "echo 'Not logged in'; exit 1", CodexProblem::notLoggedIn },
    };
    for (const auto& [loginStatus, problem] : cases) {
        install(loginStatus);
        EXPECT_EQ(run(runner->checkStatus()).problem, problem) << loginStatus;
    }
    // One the system cannot start at all: its interpreter is missing.
    std::ofstream(bin / "codex", std::ios::trunc) << "#!/nonexistent/node\n";
    EXPECT_EQ(run(runner->checkStatus()).problem, CodexProblem::cannotRun);
}

// The place found first is kept only while the tool is there and starts: moved (as a node
// version switch moves it) it is found where it is now, removed it is not found, and one left
// without its interpreter is looked for again before it is judged.
TEST_F(CodexRunnerTest, AToolThatMovedOrWentIsLookedForAgain)
{
    const fs::path other = home / "node-22" / "bin";
    fs::create_directories(other);
    runners.push_back(CodexRunner::make(ExecutableLocator({ { bin, other }, std::nullopt }, CommandRunner::shared()),
        ProcessLauncher::shared(), Runtime::shared().clock()));
    const auto runner = runners.back();
    install("exit 0");
    EXPECT_EQ(run(runner->checkStatus()), CodexStatus {});

    fs::rename(bin / "codex", other / "codex");
    EXPECT_EQ(run(runner->checkStatus()), CodexStatus {});
    EXPECT_EQ(run(runner->executableURL()), other / "codex");
    fs::remove(other / "codex");
    EXPECT_EQ(run(runner->checkStatus()), (CodexStatus { CodexProblem::notFound, {} }));
    EXPECT_EQ(modelFailure(failureOf(runner->executableURL())), Code::codexNotFound);

    // Kept in the second folder, where it no longer starts; installed anew in the first.
    std::ofstream(other / "codex") << "#!/bin/sh\nexit 0\n";
    fs::permissions(other / "codex", fs::perms::owner_all);
    EXPECT_EQ(run(runner->checkStatus()), CodexStatus {});
    std::ofstream(other / "codex", std::ios::trunc) << "#!/nonexistent/node\n";
    install("exit 0");
    EXPECT_EQ(run(runner->checkStatus()), CodexStatus {});
    EXPECT_EQ(run(runner->executableURL()), bin / "codex");
}

// What the tool says when its check fails is answered and logged with ours: its first lines, as a
// terminal shows them.
TEST_F(CodexRunnerTest, AFailedCheckAnswersAndLogsTheToolsOwnLines)
{
    const auto runner = makeRunner();
    test::LogRecorder log;
    install("printf '\\033[31mError:\\033[0m the session expired\\n\\n\\tRun codex login\\n' >&2; echo 'Not logged in'; exit 1");
    EXPECT_EQ(run(runner->checkStatus()),
        (CodexStatus { CodexProblem::notLoggedIn, { "Error: the session expired", "Run codex login", "Not logged in" } }));
    EXPECT_EQ(log.messagesContaining("Error: the session expired / Run codex login / Not logged in").size(), 1u);

    install("for n in 1 2 3 4 5 6 7 8; do echo \"line $n\"; done; head -c 300 /dev/zero | tr '\\0' x; exit 127");
    const auto cannotRun = run(runner->checkStatus());
    EXPECT_EQ(cannotRun.problem, CodexProblem::cannotRun);
    EXPECT_EQ(cannotRun.toolSaid, (std::vector<std::string> { "line 1", "line 2", "line 3", "line 4", "line 5", "line 6" }));
    install("head -c 300 /dev/zero | tr '\\0' x >&2; exit 1");
    EXPECT_EQ(run(runner->checkStatus()).toolSaid, std::vector { std::string(CodexStatus::longestLine, 'x') });
    EXPECT_EQ(runFolders(), 0u);
}

TEST_F(CodexRunnerTest, AHangingLoginCheckIsStoppedAndCountsAsNotLoggedIn)
{
    install("exec sleep 30");
    const auto runner = makeRunner({ .statusTimeout = 0.3 });
    const auto start = SteadyClock::now();
    EXPECT_EQ(run(runner->checkStatus()).problem, CodexProblem::notLoggedIn);
    EXPECT_LT(SteadyClock::now() - start, std::chrono::seconds(3));
}

TEST_F(CodexRunnerTest, ModelsComeFromTheCatalogInAPrivateRunFolderThatIsRemoved)
{
    install(
        "exit 0", std::string("mode=$(stat -c %a .); [ \"$mode\" = 700 ] || exit 9; printf '%s' '") + catalog + "'");
    const auto runner = makeRunner();
    const auto models = run(runner->models(10, {}));
    ASSERT_EQ(models.size(), 1u);
    EXPECT_EQ(models[0].id, "gpt-test");
    EXPECT_EQ(models[0].name, "GPT Test");
    EXPECT_EQ(models[0].efforts, (EffortChoices { Effort::low, Effort::high }));
    EXPECT_EQ(runFolders(), 0u);
    EXPECT_EQ(run(runner->activeRunCount()), 0);
}

TEST_F(CodexRunnerTest, FailedListingsEndTheirRun)
{
    const auto runner = makeRunner();
    install("exit 0", "echo '{}'; exit 2");
    EXPECT_EQ(modelFailure(failureOf(runner->models(10, {}))), Code::codexFailed);
    install("exit 0", "exit 0");
    EXPECT_EQ(modelFailure(failureOf(runner->models(10, {}))), Code::malformedResponse);
    install("exit 0", "exec sleep 30");
    EXPECT_EQ(modelFailure(failureOf(runner->models(0.3, {}))), Code::timedOut);
    EXPECT_EQ(runFolders(), 0u);
    EXPECT_EQ(run(runner->activeRunCount()), 0);
}

TEST_F(CodexRunnerTest, OutputBeyondTheLimitFailsTheRunAndEndsIt)
{
    const auto pidFile = home / "pid";
    install("exit 0",
        "echo $$ > '" + pidFile.string() + "'; while :; do head -c 1048576 /dev/zero; sleep 0.01; done");
    const auto runner = makeRunner();
    const auto start = SteadyClock::now();
    const auto failure = failureOf(runner->models(60, {}));
    EXPECT_THROW(std::rethrow_exception(failure), OutputLimit::Exceeded);
    EXPECT_LT(SteadyClock::now() - start, std::chrono::seconds(20)); // long before the time-out
    pid_t pid = 0;
    std::ifstream(pidFile) >> pid;
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(test::waitUntil([&] { return !test::isAlive(pid); }));
    EXPECT_EQ(runFolders(), 0u);

    // Output up to the limit is a result; one byte more is not, even when it ends before it is seen.
    const auto output = home / "out";
    const auto limit = std::to_string(OutputLimit::maximumSize);
    EXPECT_EQ(run(runner->execute("/bin/sh", { "-c", "head -c " + limit + " /dev/zero" }, std::nullopt, std::nullopt,
                  output, 20, {})),
        0);
    EXPECT_EQ(fs::file_size(output), static_cast<std::uintmax_t>(OutputLimit::maximumSize));
    EXPECT_THROW(run(runner->execute("/bin/sh", { "-c", "head -c $((" + limit + " + 1)) /dev/zero" }, std::nullopt,
                     std::nullopt, output, 20, {})),
        OutputLimit::Exceeded);
}

TEST_F(CodexRunnerTest, AFailedWaitStopsTheRun)
{
    install("exit 0");
    const auto launcher = std::make_shared<test::UnwaitableLauncher>();
    runners.push_back(CodexRunner::make(ExecutableLocator({ { bin }, std::nullopt }, CommandRunner::shared()),
        launcher, Runtime::shared().clock()));
    const auto runner = runners.back();
    const std::vector<std::string> arguments { "60" };
    EXPECT_THROW(run(runner->execute("/bin/sleep", arguments, std::nullopt, std::nullopt, std::nullopt, 60, {})),
        std::system_error);
    ASSERT_TRUE(launcher->started);
    const pid_t pid = launcher->started->pid();
    EXPECT_TRUE(test::waitUntil([&] { return !test::isAlive(pid); }));
}

TEST_F(CodexRunnerTest, CancellingARunStopsItAndIsNoTimeOut)
{
    install("exit 0", "exec sleep 30");
    const auto runner = makeRunner();
    CancellationSource source;
    auto listing = Task<std::vector<ModelInfo>>::spawn(
        Runtime::shared().executor(), [&](CancellationToken) { return runner->models(20, source.token()); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto start = SteadyClock::now();
    source.cancel();
    EXPECT_TRUE(isCancelled(failureOf(listing.result())));
    EXPECT_LT(SteadyClock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(runFolders(), 0u);
}

TEST_F(CodexRunnerTest, ShutdownEndsAHangingRunAndItsProcessGroupWithinAboutThreeSeconds)
{
    const auto childFile = home / "child";
    install("exit 0", "trap '' TERM; sleep 30 & echo $! > '" + childFile.string() + "'; wait; wait");
    const auto runner = makeRunner();
    auto listing = Task<std::vector<ModelInfo>>::spawn(
        Runtime::shared().executor(), [&](CancellationToken token) { return runner->models(60, token); });
    ASSERT_TRUE(test::waitUntil([&] {
        std::error_code error;
        return fs::file_size(childFile, error) > 0 && !error;
    }));
    pid_t child = 0;
    std::ifstream(childFile) >> child;

    const auto start = SteadyClock::now();
    run(runner->shutdown());
    const auto elapsed = SteadyClock::now() - start;
    EXPECT_GE(elapsed, std::chrono::milliseconds(1900)); // the group outlasted terminate and was killed
    EXPECT_LT(elapsed, std::chrono::milliseconds(3600));
    EXPECT_TRUE(isCancelled(failureOf(listing.result())));
    EXPECT_TRUE(test::waitUntil([&] { return !test::isAlive(child); }));
    EXPECT_EQ(runFolders(), 0u);

    // Afterwards no problem is reported on the way out, and nothing runs.
    EXPECT_EQ(run(runner->checkStatus()).problem, std::nullopt);
    EXPECT_TRUE(isCancelled(failureOf(runner->models(10, {}))));
}

TEST_F(CodexRunnerTest, ExecuteWritesTheOutputFilePrivatelyAndReadsTheInputFile)
{
    install("exit 0");
    const auto runner = makeRunner();
    const auto input = home / "in.txt";
    const auto output = home / "out.txt";
    std::ofstream(input) << "prompt text";
    std::ofstream(output) << "old contents that must go";
    const std::vector<std::string> arguments { "-c", "cat; echo more >&2; exit 4" };
    EXPECT_EQ(run(runner->execute("/bin/sh", arguments, std::nullopt, input, output, 10, {})), 4);
    std::ifstream written(output);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), "prompt text");
    EXPECT_THROW(run(runner->execute("/bin/sh", arguments, std::nullopt, home / "missing", output, 10, {})),
        std::filesystem::filesystem_error);
}

// A codex tool whose "exec" run records its arguments, standard input, folder and files, reports
// usage on standard output and then does `finish` (with $out the answer file).
class CodexRunTest : public CodexRunnerTest {
protected:
    void installExec(const std::string& finish)
    {
        const auto tool = bin / "codex";
        std::ofstream(tool) << "#!/bin/sh\n"
                            << "printf '%s\\n' \"$@\" > '" << (home / "args.txt").string() << "'\n"
                            << "cat > '" << (home / "stdin.txt").string() << "'\n"
                            << "pwd > '" << (home / "cwd.txt").string() << "'\n"
                            << "ls > '" << (home / "files.txt").string() << "'\n"
                            << "out=''; previous=''\n"
                            << "for argument in \"$@\"; do [ \"$previous\" = -o ] && out=\"$argument\"; "
                               "previous=\"$argument\"; done\n"
                            << "echo 'not json'\n"
                            << "echo '{\"type\":\"turn.completed\",\"usage\":{\"input_tokens\":7,\"output_tokens\":2}}'\n"
                            << finish << "\n";
        fs::permissions(tool, fs::perms::owner_all);
    }

    std::string read(const std::string& name) const
    {
        std::ifstream file(home / name);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

    std::vector<std::string> lines(const std::string& name) const
    {
        std::vector<std::string> result;
        std::ifstream file(home / name);
        for (std::string line; std::getline(file, line);)
            result.push_back(line);
        return result;
    }

    boost::asio::awaitable<ModelReply> request(const std::shared_ptr<CodexRunner>& runner, std::vector<Bytes> images = {},
        double timeout = 10, CancellationToken token = {})
    {
        return runner->run(bin / "codex", "gpt-test", Effort::high, "Be brief.", "The prompt.", R"({"type":"object"})",
            std::move(images), timeout, std::move(token));
    }
};

TEST_F(CodexRunTest, ARunLaysTheRequestOutInItsOwnFolderAndReadsTheAnswer)
{
    installExec("printf '{\"ok\":1}' > \"$out\"; exit 0");
    const auto runner = makeRunner();
    const auto reply = run(request(runner, { Bytes { 1, 2 }, Bytes { 3 } }));

    ASSERT_TRUE(std::holds_alternative<Bytes>(reply.output));
    EXPECT_EQ(textOf(std::get<Bytes>(reply.output)), R"({"ok":1})");
    EXPECT_EQ(reply.usage, (TokenUsage { 7, 0, 2 }));
    EXPECT_EQ(read("stdin.txt"), "The prompt.");

    const fs::path folder = lines("cwd.txt").at(0);
    EXPECT_EQ(folder.parent_path(), runtime.path());
    EXPECT_TRUE(folder.filename().string().starts_with("quorvel-codex-"));
    EXPECT_EQ(lines("files.txt"),
        (std::vector<std::string> {
            "1.jpg", "2.jpg", "errors.txt", "events.jsonl", "instructions.md", "prompt.txt", "schema.json" }));
    const auto path = [&](const char* name) { return (folder / name).string(); };
    EXPECT_EQ(lines("args.txt"),
        (std::vector<std::string> { "exec", "--json", "--skip-git-repo-check", "--ephemeral", "--ignore-user-config", "-s",
            "read-only", "-m", "gpt-test", "-c", "web_search=disabled", "--disable", "shell_tool", "--disable",
            "unified_exec", "--disable", "apps", "--disable", "plugins", "--disable", "browser_use", "--disable",
            "computer_use", "-c", "skills.include_instructions=false", "-c", "skills.bundled.enabled=false", "-c",
            "features.multi_agent=false", "-c", "features.memories=false", "-c", "features.image_generation=false",
            "-c", "features.goals=false", "-c", "model_instructions_file=\"" + path("instructions.md") + "\"",
            "--output-schema", path("schema.json"), "-o", path("output.json"), "-c", "model_reasoning_effort=high",
            "--image", path("1.jpg"), "--image", path("2.jpg"), "--", "-" }));
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_EQ(run(runner->activeRunCount()), 0);
}

TEST_F(CodexRunTest, AFailedExitAndAnEmptyAnswerAreFailedReplies)
{
    const auto runner = makeRunner();
    test::LogRecorder log;
    installExec("printf '{\"ok\":1}' > \"$out\"; exit 1");
    const auto failed = run(request(runner));
    EXPECT_EQ(std::get<ModelFailure>(failed.output), ModelFailure(Code::codexFailed));
    EXPECT_EQ(failed.usage, (TokenUsage { 7, 0, 2 }));
    EXPECT_EQ(log.messagesContaining("Codex 종료 코드 1").size(), 1u);

    installExec("exit 0");
    EXPECT_EQ(std::get<ModelFailure>(run(request(runner)).output), ModelFailure(Code::malformedResponse));
    EXPECT_EQ(runFolders(), 0u);
}

TEST_F(CodexRunTest, AFailedRunSaysWhatTheToolSaidOfItsFailure)
{
    const auto runner = makeRunner();
    const std::vector<std::pair<std::string, std::string>> cases {
        // The failed turn's message wins over the retries reported before it and standard error.
        { "echo '{\"type\":\"error\",\"message\":\"Reconnecting... 1/5\"}'; "
          "printf '%s\\n' '{\"type\":\"turn.failed\",\"error\":{\"message\":\"stream disconnected\\nretry later\"}}'; "
          "echo 'ERROR: other' >&2",
            "stream disconnected" },
        { "echo '{\"type\":\"error\",\"message\":\"You have hit your usage limit.\"}'",
            "You have hit your usage limit." },
        // Without failure events, the last line on standard error.
        { "printf 'Reading prompt from stdin...\\nError: Not logged in  \\n\\n' >&2", "Error: Not logged in" },
        { "head -c 300 /dev/zero | tr '\\0' x >&2", std::string(200, 'x') },
        { "echo '{\"type\":\"turn.failed\",\"error\":{}}'", "" },
    };
    for (const auto& [said, detail] : cases) {
        SCOPED_TRACE(said);
        installExec(said + "; exit 3");
        const auto reply = run(request(runner));
        EXPECT_EQ(std::get<ModelFailure>(reply.output), ModelFailure::codexFailed(detail));
        EXPECT_EQ(reply.usage, (TokenUsage { 7, 0, 2 }));
    }
    EXPECT_EQ(runFolders(), 0u);
}

TEST_F(CodexRunTest, TheFolderGoesWhenTheRunTimesOutIsCancelledOrCannotWrite)
{
    installExec("sleep 30");
    const auto runner = makeRunner();
    EXPECT_EQ(modelFailure(failureOf(request(runner, {}, 0.3))), Code::timedOut);
    EXPECT_EQ(runFolders(), 0u);

    CancellationSource cancellation;
    auto cancelled = Task<ModelReply>::spawn(Runtime::shared().executor(),
        [&](CancellationToken) { return request(runner, {}, 30, cancellation.token()); });
    ASSERT_TRUE(test::waitUntil([&] { return fs::exists(home / "cwd.txt"); }));
    cancellation.cancel();
    EXPECT_TRUE(isCancelled(failureOf(cancelled.result())));
    EXPECT_EQ(runFolders(), 0u);

    // Files may not grow beyond 64 KiB while the images are written.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction previous {};
    ::sigaction(SIGXFSZ, &ignore, &previous);
    rlimit limit {};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    const rlimit small { 64 * 1024, limit.rlim_max };
    ::setrlimit(RLIMIT_FSIZE, &small);
    const auto failure = failureOf(request(runner, { Bytes(128 * 1024, 0xff) }));
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::sigaction(SIGXFSZ, &previous, nullptr);
    EXPECT_THROW(std::rethrow_exception(failure), fs::filesystem_error);
    EXPECT_EQ(runFolders(), 0u);
    EXPECT_EQ(run(runner->activeRunCount()), 0);
}

} // namespace
} // namespace quorvel
