#include "Platform/Media/ScreenTextRecognizer.hpp"
#include "Platform/Media/SegmentFrameReader.hpp"
#include "Platform/Media/SegmentWriter.hpp"
#include "tests/support/EditDistance.hpp"
#include "tests/support/LogRecorder.hpp"
#include "tests/support/ProcessState.hpp"
#include "tests/support/Subprocess.hpp"
#include "tests/support/TemporaryDirectory.hpp"
#include "tests/support/TestPaths.hpp"
#include "tests/support/WaitUntil.hpp"

#include <signal.h>
#include <time.h>

#include <atomic>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quorvel {
namespace {

constexpr const char* font = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

// Black lines of text on white, drawn by ffmpeg's drawtext into a PNG and read back.
PixelImage rendered(const std::vector<std::string>& lines, int fontSize = 36)
{
    test::TemporaryDirectory folder;
    const int lineHeight = 2 * fontSize + 8;
    std::string filter = "null";
    for (std::size_t index = 0; index < lines.size(); ++index)
        filter += ",drawtext=fontfile=" + std::string(font) + ":fontsize=" + std::to_string(fontSize)
            + ":fontcolor=black:x=40:y=" + std::to_string(40 + lineHeight * static_cast<int>(index)) + ":text=" + lines[index];
    const auto file = folder / "text.png";
    EXPECT_EQ(test::Subprocess::run({ { "/usr/bin/ffmpeg", "-v", "error", "-f", "lavfi", "-i",
                  "color=white:size=1280x" + std::to_string(80 + lineHeight * static_cast<int>(lines.size())), "-vf",
                  filter, "-frames:v", "1", file.string() } }),
        0);
    PixelImage image;
    makeSegmentFrameReader()->read(file, [&](std::int64_t, const PixelImage& frame) {
        image = frame;
        return false;
    });
    return image;
}

TEST(ScreenTextRecognizerTest, ReadsKoreanAndEnglishLinesWhicheverModelComesFirst)
{
    const PixelImage image = rendered({ "오늘의 회의 일정", "Quarterly report draft" });
    for (const auto& recognizer : { makeTesseractRecognizer(),
             makeTesseractRecognizer(std::nullopt, [] { return std::vector<std::string> { "eng", "kor" }; }) }) {
        const std::string text = recognizer->recognize(image);
        EXPECT_THAT(text, testing::HasSubstr("회의"));
        EXPECT_THAT(text, testing::HasSubstr("Quarterly report"));
        EXPECT_THAT(text, testing::HasSubstr("\n"));
        EXPECT_NE(text.back(), '\n');
    }
}

TEST(ScreenTextRecognizerTest, AScreenReadAfterAnotherReadsAsItDoesAlone)
{
    // The second screen has scrolled by a line and gained one; its other lines were read before.
    const std::vector<std::string> lines { "118  captured segment frame 58 of 60 in FrameRecorder.cpp",
        "119  오늘의 회의 일정 3층 회의실", "120  interval 10 s since the last frame", "121  Quarterly report draft v2" };
    const PixelImage first = rendered({ lines.begin(), lines.end() - 1 }, 16);
    const PixelImage second = rendered({ lines.begin() + 1, lines.end() }, 16);
    const std::string alone = makeTesseractRecognizer()->recognize(second);
    EXPECT_THAT(alone, testing::HasSubstr("Quarterly report"));

    auto recognizer = makeTesseractRecognizer();
    recognizer->recognize(first);
    EXPECT_EQ(recognizer->recognize(second), alone);
    EXPECT_EQ(recognizer->recognize(second), alone);
}

double cpuSeconds(clockid_t clock)
{
    timespec time {};
    ::clock_gettime(clock, &time);
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9;
}

TEST(ScreenTextRecognizerTest, ARecognitionRunsOnTheCallingThreadAlone)
{
    auto recognizer = makeTesseractRecognizer();
    const PixelImage image = rendered({ "118  captured segment frame 58 of 60 in FrameRecorder.cpp",
                                          "119  오늘의 회의 일정 3층 회의실", "121  Quarterly report draft v2" },
        16);
    recognizer->recognize(image); // loads the models
    const double thread = cpuSeconds(CLOCK_THREAD_CPUTIME_ID), process = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    EXPECT_THAT(recognizer->recognize(image), testing::HasSubstr("Quarterly report"));
    const double threadTime = cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - thread;
    const double otherThreadsTime = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - process - threadTime;
    EXPECT_LT(otherThreadsTime, 0.1 * threadTime + 0.05) << "this thread " << threadTime << " s";
}

TEST(ScreenTextRecognizerTest, ABlankOrEmptyImageGivesNoText)
{
    auto recognizer = makeTesseractRecognizer();
    EXPECT_EQ(recognizer->recognize(rendered({})), "");
    EXPECT_EQ(recognizer->recognize(PixelImage()), "");
    EXPECT_EQ(makeTesseractRecognizer("/nonexistent")->recognize(rendered({ "Hello" })), "");
}

TEST(ScreenTextRecognizerTest, ScreenSizedTextReadsAlikeAfterASegmentRoundTrip)
{
    // A key frame, then a frame in which the text has scrolled by a line, as most recorded
    // frames follow another.
    const std::vector<std::string> lines { "118  captured segment frame 58 of 60 in FrameRecorder.cpp",
        "119  오늘의 회의 일정 3층 회의실", "120  interval 10 s since the last frame", "121  Quarterly report draft v2",
        "122  ls -l /usr/bin/xterm 2026" };
    const std::vector<PixelImage> originals { rendered({ lines.begin(), lines.end() - 1 }, 16),
        rendered({ lines.begin() + 1, lines.end() }, 16) };
    const test::TemporaryDirectory folder;
    const auto segment = folder / "segment.mp4";
    const auto writer = openSegmentWriter(segment, originals[0].width, originals[0].height);
    for (const PixelImage& original : originals)
        writer->append(original);
    ASSERT_TRUE(writer->finish());

    auto recognizer = makeTesseractRecognizer();
    std::size_t frames = 0;
    makeSegmentFrameReader()->read(segment, [&](std::int64_t second, const PixelImage& decoded) {
        const std::string text = recognizer->recognize(originals.at(static_cast<std::size_t>(second)));
        EXPECT_THAT(text, testing::HasSubstr("Quarterly report")) << second;
        // The colour conversion alone can tip a glyph that reads two ways ("s" or "5").
        const std::string decodedText = recognizer->recognize(decoded);
        EXPECT_LE(test::editDistance(decodedText, text), text.size() / 50) << decodedText << "\n\nread as\n\n" << text;
        ++frames;
        return true;
    });
    EXPECT_EQ(frames, originals.size());
}

// The screen-text reader's program as the build stages it beside the helper's.
std::filesystem::path textReaderProgram()
{
    return std::filesystem::canonical(test::builtProgram("quorvel-text-reader"));
}

std::vector<std::string> englishFirst()
{
    return { "eng", "kor" };
}

std::shared_ptr<ScreenTextRecognizer> processRecognizer(std::chrono::seconds rest = std::chrono::seconds(120))
{
    return makeProcessTextRecognizer(textReaderProgram(), englishFirst, rest);
}

// Lines of a screen that a reader has not read before.
PixelImage screenOfLines(const std::string& label)
{
    std::vector<std::string> lines;
    for (int index = 0; index < 28; ++index)
        lines.push_back(std::to_string(100 + index) + "  " + label + " Quarterly report line " + std::to_string(index)
            + " 회의 일정 captured segment frame");
    return rendered(lines, 16);
}

TEST(ProcessTextRecognizerTest, ItsReaderProcessReadsAsTheRecognizerInThisProcessDoesAndEndsWithIt)
{
    const PixelImage image = rendered({ "오늘의 회의 일정", "Quarterly report draft" });
    for (const std::vector<std::string>& models : { std::vector<std::string> { "kor", "eng" }, englishFirst() }) {
        const auto ofModels = [models] { return models; };
        const std::string inProcess = makeTesseractRecognizer(std::nullopt, ofModels)->recognize(image);
        EXPECT_THAT(inProcess, testing::HasSubstr("회의"));
        EXPECT_THAT(inProcess, testing::HasSubstr("Quarterly report"));
        auto recognizer = makeProcessTextRecognizer(textReaderProgram(), ofModels, std::chrono::seconds(120));
        EXPECT_TRUE(test::childProcesses(textReaderProgram()).empty()) << "started on the first read";
        EXPECT_EQ(recognizer->recognize(image), inProcess);
        EXPECT_EQ(recognizer->recognize(PixelImage()), "");
        EXPECT_EQ(test::childProcesses(textReaderProgram()).size(), 1u);
        recognizer.reset();
        EXPECT_TRUE(test::waitUntil([] { return test::childProcesses(textReaderProgram()).empty(); }))
            << "it ends with its recognizer";
    }
}

TEST(ProcessTextRecognizerTest, AReaderKilledMidReadGivesNoTextAndTheNextReadStartsAnother)
{
    test::LogRecorder log;
    const auto recognizer = processRecognizer();
    ASSERT_THAT(recognizer->recognize(rendered({ "Quarterly report draft" })), testing::HasSubstr("Quarterly"));
    const auto processes = test::childProcesses(textReaderProgram());
    ASSERT_EQ(processes.size(), 1u);

    const PixelImage screen = screenOfLines("first");
    const double before = test::cpuSeconds(processes[0]);
    std::atomic<bool> done = false;
    std::string text = "(not read)";
    std::thread reading([&] {
        text = recognizer->recognize(screen);
        done = true;
    });
    // Reading: it has taken a fifth of a second for this screen.
    test::waitUntil([&] { return done || test::cpuSeconds(processes[0]) - before >= 0.2; });
    const bool midRead = !done;
    ::kill(processes[0], SIGKILL);
    reading.join();
    ASSERT_TRUE(midRead) << "the screen was read before the reader could be killed";
    EXPECT_EQ(text, "");
    EXPECT_EQ(log.messagesContaining("The screen's text stays empty: the screen-text reader ended with signal 9 (SIGKILL)").size(), 1u);

    EXPECT_THAT(recognizer->recognize(screen), testing::HasSubstr("first Quarterly report line 27"));
    const auto others = test::childProcesses(textReaderProgram());
    ASSERT_EQ(others.size(), 1u);
    EXPECT_NE(others[0], processes[0]);
    EXPECT_EQ(log.messagesContaining("The screen-text reader is started again (pid " + std::to_string(others[0]) + ")").size(), 1u);
}

TEST(ProcessTextRecognizerTest, AReaderThatReadNothingForItsRestEndsAndTheNextReadStartsAnother)
{
    test::LogRecorder log;
    constexpr std::chrono::seconds rest { 8 };
    const auto recognizer = processRecognizer(rest);
    const PixelImage first = rendered({ "오늘의 회의 일정", "Quarterly report draft" });
    const PixelImage second = rendered({ "3층 회의실 예약", "Segment frame 58 of 60" });
    const std::string firstRead = recognizer->recognize(first);
    const auto read = std::chrono::steady_clock::now();
    const auto processes = test::childProcesses(textReaderProgram());
    ASSERT_EQ(processes.size(), 1u);
    ASSERT_TRUE(test::waitUntil([&] { return !test::isAlive(processes[0]); }, std::chrono::seconds(30)))
        << "it ended by itself";
    EXPECT_GE(std::chrono::steady_clock::now() - read, rest);

    EXPECT_EQ(recognizer->recognize(second), makeTesseractRecognizer(std::nullopt, englishFirst)->recognize(second));
    EXPECT_EQ(recognizer->recognize(first), firstRead);
    const auto others = test::childProcesses(textReaderProgram());
    ASSERT_EQ(others.size(), 1u);
    EXPECT_NE(others[0], processes[0]);
    EXPECT_TRUE(log.messagesContaining("stays empty").empty());
    EXPECT_TRUE(log.messagesContaining("started again").empty()) << "a rest is no failure";
}

TEST(ProcessTextRecognizerTest, WithoutItsReaderProgramTheTextIsEmptyAndTheLogSaysWhyOnce)
{
    test::LogRecorder log;
    const auto recognizer = makeProcessTextRecognizer("/nonexistent/quorvel-text-reader", englishFirst, std::chrono::seconds(120));
    const PixelImage image = rendered({ "Hello" });
    EXPECT_EQ(recognizer->recognize(image), "");
    EXPECT_EQ(recognizer->recognize(image), "");
    EXPECT_EQ(log.messagesContaining("The screen-text reader could not be started").size(), 1u);
}

} // namespace
} // namespace quorvel
