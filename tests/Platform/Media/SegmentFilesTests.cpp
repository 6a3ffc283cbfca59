#include "Foundation/Runtime.hpp"
#include "Platform/Media/FrameImages.hpp"
#include "Platform/Media/ImageScaling.hpp"
#include "Platform/Media/InterruptedSegment.hpp"
#include "Platform/Media/SegmentFrameReader.hpp"
#include "Platform/Media/SegmentWriter.hpp"
#include "tests/support/FileProbes.hpp"
#include "tests/support/SmallFileSystem.hpp"
#include "tests/support/Subprocess.hpp"
#include "tests/support/TemporaryDirectory.hpp"
#include "tests/support/TestPaths.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <malloc.h>
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <tuple>

namespace quorvel {
namespace {

using testing::ElementsAre;

// A picture whose left half and right half have their own colours, so that scaling and colour
// order both show.
PixelImage twoTone(int width, int height, std::uint32_t left, std::uint32_t right)
{
    PixelImage image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, x < width / 2 ? left : right);
    return image;
}

int channel(std::uint32_t argb, int shift)
{
    return static_cast<int>((argb >> shift) & 0xFF);
}

// The colours of a decoded pixel are within the encoder's loss of the expected ones.
void expectColor(std::uint32_t actual, std::uint32_t expected)
{
    for (int shift : { 0, 8, 16 })
        EXPECT_NEAR(channel(actual, shift), channel(expected, shift), 24) << std::hex << actual << " vs " << expected;
}

nlohmann::json probe(const std::filesystem::path& file, const std::vector<std::string>& what)
{
    std::vector<std::string> arguments { "/usr/bin/ffprobe", "-v", "error", "-of", "json" };
    arguments.insert(arguments.end(), what.begin(), what.end());
    arguments.push_back(file.string());
    test::Subprocess process({ arguments, {}, false, true });
    const std::string output = process.readToEnd();
    EXPECT_EQ(process.wait(), 0) << output;
    return nlohmann::json::parse(output);
}

class SegmentFilesTest : public testing::Test {
protected:
    // Writes `count` frames, frame k a colour of its own, and finishes the segment.
    std::filesystem::path writeSegment(int count, int width = 320, int height = 240)
    {
        const auto path = folder / "segment.mp4";
        auto writer = openSegmentWriter(path, width, height);
        for (int index = 0; index < count; ++index)
            EXPECT_EQ(writer->append(twoTone(width, height, colorOf(index), 0xFFFFFFFF)), index);
        EXPECT_TRUE(writer->finish());
        return path;
    }

    static std::uint32_t colorOf(int index)
    {
        constexpr std::uint32_t colors[] = { 0xFFD02020, 0xFF20D020, 0xFF2020D0, 0xFFD0D020 };
        return colors[index % 4];
    }

    std::vector<std::int64_t> readSeconds(const std::filesystem::path& path, int stopAfter = -1)
    {
        std::vector<std::int64_t> seconds;
        reader->read(path, [&](std::int64_t second, const PixelImage&) {
            seconds.push_back(second);
            return static_cast<int>(seconds.size()) != stopAfter;
        });
        return seconds;
    }

    test::TemporaryDirectory folder;
    std::unique_ptr<SegmentFrameReader> reader = makeSegmentFrameReader();
};

TEST_F(SegmentFilesTest, WritesH265InMP4WithOneFramePerSecondAndKeyFramesAtMost30Apart)
{
    const auto path = writeSegment(65);
    EXPECT_EQ(test::modeOf(path), 0600);

    const auto format = probe(path, { "-show_format", "-show_streams" });
    EXPECT_THAT(format["format"]["format_name"].get<std::string>(), testing::HasSubstr("mp4"));
    ASSERT_EQ(format["streams"].size(), 1U);
    EXPECT_EQ(format["streams"][0]["codec_name"], "hevc");
    EXPECT_EQ(format["streams"][0]["width"], 320);
    EXPECT_EQ(format["streams"][0]["height"], 240);

    const auto frames = probe(path, { "-show_frames", "-select_streams", "v:0" })["frames"];
    ASSERT_EQ(frames.size(), 65U);
    int sinceKeyFrame = 0;
    for (std::size_t index = 0; index < frames.size(); ++index) {
        const auto& frame = frames[index];
        EXPECT_DOUBLE_EQ(std::stod(frame["pts_time"].get<std::string>()), static_cast<double>(index));
        EXPECT_NE(frame["pict_type"], "B") << index;
        sinceKeyFrame = frame["key_frame"] == 1 ? 0 : sinceKeyFrame + 1;
        EXPECT_LT(sinceKeyFrame, 30) << index;
    }
}

// A picture of its own for every frame: a bar that moves on, so that a frame decoded from the
// wrong one before it shows.
PixelImage movingBar(int width, int height, int index)
{
    PixelImage image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, std::abs(x - (index * 7) % width) < 12 ? 0xFFF0F0F0 : 0xFF000000U | (y * 255 / height) << 8 | 0x40);
    return image;
}

// Players seek in a segment as in any film: GStreamer (qtdemux, as GNOME's and Qt's players read
// MP4, with the libav decoder) shows at every second the frame that ffmpeg decodes there, and
// tells the segment's length, as ffprobe does. A segment recovered after its writer was killed
// reads the same.
TEST_F(SegmentFilesTest, PlayersSeekToEverySecondAndTellTheLength)
{
    constexpr int width = 320, height = 240, count = 41;
    const auto finished = folder / "finished.mp4";
    const auto interrupted = folder / "interrupted.mp4";
    {
        auto writer = openSegmentWriter(finished, width, height);
        auto dropped = openSegmentWriter(interrupted, width, height);
        for (int index = 0; index < count; ++index) {
            ASSERT_EQ(writer->append(movingBar(width, height, index)), index);
            ASSERT_EQ(dropped->append(movingBar(width, height, index)), index);
        }
        ASSERT_TRUE(writer->finish());
    }
    ASSERT_TRUE(InterruptedSegment::recover(interrupted));

    for (const auto& path : { finished, interrupted }) {
        SCOPED_TRACE(path.filename().string());
        EXPECT_EQ(probe(path, { "-show_format" })["format"]["duration"], "41.000000");
        test::Subprocess ffmpeg({ { "/usr/bin/ffmpeg", "-v", "error", "-i", path.string(), "-f", "rawvideo", "-pix_fmt",
                                      "yuv420p", "-" },
            {}, false, true });
        const std::string decoded = ffmpeg.readToEnd(std::chrono::seconds(60));
        ASSERT_EQ(ffmpeg.wait(), 0);
        constexpr std::size_t frameBytes = width * height * 3 / 2;
        ASSERT_EQ(decoded.size(), count * frameBytes);

        const auto pictures = folder / (path.stem().string() + "-pictures");
        std::filesystem::create_directory(pictures);
        std::vector<std::string> arguments { "/usr/bin/python3",
            test::sourcePath("tests/Platform/Media/gst-seek-frames.py").string(), path.string(), pictures.string() };
        for (int second = 0; second < count; ++second)
            arguments.push_back(std::to_string(second));
        test::Subprocess player({ arguments, {}, false, true });
        const auto duration = player.readLine(std::chrono::seconds(60));
        ASSERT_TRUE(duration);
        EXPECT_EQ(nlohmann::json::parse(*duration)["duration"], 41.0);
        for (int second = 0; second < count; ++second) {
            const auto line = player.readLine(std::chrono::seconds(60));
            ASSERT_TRUE(line) << "no picture at " << second << " s";
            const auto shown = nlohmann::json::parse(*line);
            EXPECT_EQ(shown["pts"], static_cast<double>(second));
            EXPECT_EQ(shown["width"], width);
            EXPECT_EQ(shown["height"], height);
            EXPECT_TRUE(test::contentsOf(shown["picture"].get<std::string>())
                == decoded.substr(static_cast<std::size_t>(second) * frameBytes, frameBytes))
                << "another picture at " << second << " s";
        }
        EXPECT_EQ(player.wait(std::chrono::seconds(60)), 0);
    }
}

TEST_F(SegmentFilesTest, ReadsTheFramesBackInOrderWithTheirPictures)
{
    const auto path = writeSegment(6);
    int expected = 0;
    reader->read(path, [&](std::int64_t second, const PixelImage& image) {
        EXPECT_EQ(second, expected);
        EXPECT_EQ(image.width, 320);
        EXPECT_EQ(image.height, 240);
        expectColor(image.pixel(40, 120), colorOf(expected));
        expectColor(image.pixel(280, 120), 0xFFFFFFFF);
        ++expected;
        return true;
    });
    EXPECT_EQ(expected, 6);
    EXPECT_THAT(readSeconds(path, 1), ElementsAre(0));
}

// The mean difference of two pictures of one size, over their colour channels.
double meanDifference(const PixelImage& first, const PixelImage& second)
{
    double sum = 0;
    for (std::size_t index = 0; index < first.bgra.size(); ++index) {
        if (index % PixelImage::bytesPerPixel != 3)
            sum += std::abs(static_cast<int>(first.bgra[index]) - static_cast<int>(second.bgra[index]));
    }
    return sum / static_cast<double>(first.bgra.size() / PixelImage::bytesPerPixel * 3);
}

// Every frame reads back as it was appended, across a key frame, whether the picture fills whole
// coding units of the encoder or not, small pictures (for which it makes its units smaller)
// included: the encoder reads each picture in place from one picture of its own layout, which
// every frame overwrites while the frames before it are still referred to.
TEST_F(SegmentFilesTest, EveryFrameReadsBackAsAppendedWhateverTheSize)
{
    constexpr int count = 33;
    for (const auto& [width, height] : { std::pair { 1920, 1080 }, { 1366, 768 }, { 50, 34 }, { 30, 20 } }) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        const auto path = folder / (std::to_string(width) + "x" + std::to_string(height) + ".mp4");
        {
            auto writer = openSegmentWriter(path, width, height);
            for (int index = 0; index < count; ++index)
                ASSERT_EQ(writer->append(movingBar(width, height, index)), index);
            ASSERT_TRUE(writer->finish());
        }
        int frames = 0;
        reader->read(path, [&](std::int64_t second, const PixelImage& image) {
            EXPECT_EQ(second, frames);
            EXPECT_LT(meanDifference(image, movingBar(width, height, static_cast<int>(second))), 8.0) << second;
            ++frames;
            return true;
        });
        EXPECT_EQ(frames, count);
    }
}

// The names of this process's threads.
std::multiset<std::string> threadNames()
{
    std::multiset<std::string> names;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        names.insert(name);
    }
    return names;
}

TEST_F(SegmentFilesTest, TheEncoderRunsOnAThreadNamedEncoderAndTheCallerKeepsItsName)
{
    nameThisThread("appender");
    auto writer = openSegmentWriter(folder / "segment.mp4", 320, 240);
    EXPECT_EQ(threadNames().count("encoder"), 1U);
    char name[16] {};
    ::pthread_getname_np(::pthread_self(), name, sizeof name);
    EXPECT_STREQ(name, "appender");
    EXPECT_EQ(writer->append(twoTone(320, 240, colorOf(0), 0xFFFFFFFF)), 0);
    EXPECT_TRUE(writer->finish());
}

TEST_F(SegmentFilesTest, AnImageOfAnotherSizeIsScaledIntoTheSegment)
{
    const auto path = folder / "scaled.mp4";
    auto writer = openSegmentWriter(path, 320, 240);
    EXPECT_EQ(writer->append(twoTone(640, 480, 0xFF2020D0, 0xFFD02020)), 0);
    ASSERT_TRUE(writer->finish());
    reader->read(path, [&](std::int64_t, const PixelImage& image) {
        EXPECT_EQ(image.width, 320);
        expectColor(image.pixel(40, 120), 0xFF2020D0);
        expectColor(image.pixel(280, 120), 0xFFD02020);
        return true;
    });
}

TEST_F(SegmentFilesTest, AnExistingFileIsNeverOverwritten)
{
    const auto path = folder / "taken.mp4";
    std::ofstream(path) << "someone else's";
    try {
        openSegmentWriter(path, 320, 240);
        FAIL() << "the writer opened an existing file";
    } catch (const SegmentWriterError& error) {
        EXPECT_EQ(error.code(), SegmentWriterError::Code::fileExists);
    }
    EXPECT_EQ(test::contentsOf(path), "someone else's");
    EXPECT_THROW(openSegmentWriter(folder / "missing" / "a.mp4", 320, 240), SegmentWriterError);
}

// A picture size no segment can hold, odd or too small for the encoder, is refused with what went
// wrong, and leaves no file.
TEST_F(SegmentFilesTest, ASizeNoEncoderTakesIsRefusedAndLeavesNoFile)
{
    for (const auto& [width, height, message] : { std::tuple { 321, 240, "A segment needs an even, positive picture size, not 321x240" },
             { 8, 8, "No H.265 encoder could be started for 8x8" } }) {
        const auto path = folder / (std::to_string(width) + "x" + std::to_string(height) + ".mp4");
        try {
            openSegmentWriter(path, width, height);
            ADD_FAILURE() << "a writer opened for " << width << "x" << height;
        } catch (const SegmentWriterError& error) {
            EXPECT_EQ(error.code(), SegmentWriterError::Code::cannotStart);
            EXPECT_STREQ(error.what(), message);
        }
        EXPECT_FALSE(std::filesystem::exists(path)) << path;
    }
}

TEST_F(SegmentFilesTest, ASegmentWithoutFramesIsNotComplete)
{
    auto writer = openSegmentWriter(folder / "empty.mp4", 320, 240);
    EXPECT_FALSE(writer->finish());
    EXPECT_FALSE(writer->finish());
    EXPECT_EQ(writer->append(twoTone(320, 240, 0xFF000000, 0xFF000000)), std::nullopt);
}

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator counts what it hands out (its header is not installed with GCC).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

// The bytes the heap holds in use, as this build's allocator counts them.
double heapInUse()
{
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<double>(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 figures = ::mallinfo2();
    return static_cast<double>(figures.uordblks + figures.hblkhd);
#endif
}

TEST_F(SegmentFilesTest, SegmentsWrittenOneAfterAnotherLeaveTheHeapAsTheyFoundIt)
{
    // A recording that goes on for days writes a segment every ten minutes, each with an encoder
    // of its own.
    constexpr int width = 640;
    constexpr int height = 360;
    const auto writeSegment = [&](int index) {
        auto writer = openSegmentWriter(folder / ("segment" + std::to_string(index) + ".mp4"), width, height);
        for (int frame = 0; frame < 3; ++frame)
            ASSERT_TRUE(writer->append(movingBar(width, height, frame)).has_value());
        ASSERT_TRUE(writer->finish());
    };
    writeSegment(0); // what is set up once, for every encoder to come
    const double before = heapInUse();
    constexpr int segments = 8;
    for (int index = 1; index <= segments; ++index)
        writeSegment(index);
    const double grownPerSegment = (heapInUse() - before) / segments;
    EXPECT_LT(grownPerSegment, 16 * 1024) << "the heap grew by " << grownPerSegment / 1024 << " KB a segment";
}

TEST_F(SegmentFilesTest, AWriterKilledMidSegmentLeavesEveryAppendedFrameReadable)
{
    const auto path = folder / "killed.mp4";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto writer = openSegmentWriter(path, 320, 240);
        for (int index = 0; index < 40; ++index)
            writer->append(twoTone(320, 240, colorOf(index), 0xFF000000));
        ::kill(::getpid(), SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(probe(path, { "-count_frames", "-show_streams" })["streams"][0]["nb_read_frames"], "40");
    EXPECT_EQ(readSeconds(path).size(), 40U);
    const auto recovered = InterruptedSegment::recover(path);
    ASSERT_TRUE(recovered);
    EXPECT_EQ(recovered->frames, 40);
    EXPECT_FALSE(recovered->wasCut);
    EXPECT_FALSE(recovered->wasFinished);
    EXPECT_THROW(readSeconds(folder / "missing.mp4"), SegmentReadError);
}

// A writer that ends while it writes out a frame (its program killed) leaves that frame's
// fragment in part: its header cut short, its header without data, or its data cut short.
TEST_F(SegmentFilesTest, AnInterruptedSegmentIsCutBackToItsWholeFrames)
{
    const auto whole = folder / "whole.mp4";
    {
        auto writer = openSegmentWriter(whole, 320, 240);
        for (int index = 0; index < 5; ++index)
            writer->append(twoTone(320, 240, colorOf(index), 0xFFFFFFFF));
        // Dropped unfinished: what it appended is on file, as when its program is killed.
    }
    const auto packets = probe(whole, { "-show_packets", "-show_entries", "packet=pos,size" })["packets"];
    ASSERT_EQ(packets.size(), 5U);
    const auto number = [&](int packet, const char* field) { return std::stoll(packets[packet][field].get<std::string>()); };
    const std::int64_t lastFragment = number(3, "pos") + number(3, "size"); // its header
    const std::int64_t lastData = number(4, "pos"); // after the 8 bytes that open the data
    const auto length = static_cast<std::int64_t>(std::filesystem::file_size(whole));
    for (const std::int64_t cutAt : { lastFragment + 4, lastFragment + 20, lastData - 8, lastData - 3, lastData + 10, length - 1 }) {
        const auto cut = folder / ("cut" + std::to_string(cutAt) + ".mp4");
        std::filesystem::copy_file(whole, cut);
        std::filesystem::resize_file(cut, static_cast<std::uintmax_t>(cutAt));
        const auto recovered = InterruptedSegment::recover(cut);
        ASSERT_TRUE(recovered) << cutAt;
        EXPECT_EQ(recovered->frames, 4) << cutAt;
        EXPECT_TRUE(recovered->wasCut) << cutAt;
        EXPECT_FALSE(recovered->wasFinished) << cutAt;
        EXPECT_THAT(readSeconds(cut), ElementsAre(0, 1, 2, 3)) << cutAt;
        EXPECT_EQ(probe(cut, { "-show_format" })["format"]["duration"], "4.000000") << cutAt;
        EXPECT_EQ(probe(cut, { "-count_frames", "-show_streams" })["streams"][0]["nb_read_frames"], "4") << cutAt;
    }

    // A finished segment and a file that is not fragmented stay as they are.
    const auto finished = writeSegment(3);
    const auto finishedLength = std::filesystem::file_size(finished);
    const auto recovered = InterruptedSegment::recover(finished);
    ASSERT_TRUE(recovered);
    EXPECT_EQ(recovered->frames, 3);
    EXPECT_FALSE(recovered->wasCut);
    EXPECT_TRUE(recovered->wasFinished);
    EXPECT_EQ(std::filesystem::file_size(finished), finishedLength);
    const auto plain = folder / "plain.mp4";
    ASSERT_EQ(test::Subprocess::run({ { "/usr/bin/ffmpeg", "-v", "error", "-f", "lavfi", "-i", "color=red:size=64x64:rate=1",
                  "-t", "3", "-c:v", "libx265", "-x265-params", "log-level=error", plain.string() } }),
        0);
    const auto plainLength = std::filesystem::file_size(plain);
    std::filesystem::resize_file(plain, plainLength - 10);
    EXPECT_EQ(InterruptedSegment::recover(plain), std::nullopt);
    EXPECT_EQ(std::filesystem::file_size(plain), plainLength - 10);
}

// Pictures that compress badly, so that a few of them fill a small disk.
PixelImage noise(int width, int height, std::uint32_t seed)
{
    PixelImage image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525 + 1013904223;
            image.setPixel(x, y, 0xFF000000 | (seed >> 8));
        }
    return image;
}

// A real file system that fills up under the writer.
TEST_F(SegmentFilesTest, AWriterOnAFullDiskKeepsEveryWholeFrameAndANewOneLeavesNoFile)
{
    const auto small = folder / "small";
    std::filesystem::create_directory(small);
    const auto kept = folder / "kept.mp4";
    const auto appended = test::SmallFileSystem(small, 1 << 20).run([&] {
        int frames = 0;
        auto writer = openSegmentWriter(small / "full.mp4", 640, 480);
        while (writer->append(noise(640, 480, static_cast<std::uint32_t>(frames))))
            ++frames;
        if (!writer->hasFailed() || !writer->ranOutOfRoom())
            return 90;
        if (!writer->finish())
            return 91;
        test::fillUp(small / "filler");
        try {
            openSegmentWriter(small / "next.mp4", 640, 480);
            return 92;
        } catch (const SegmentWriterError& error) {
            if (error.code() != SegmentWriterError::Code::noRoom || std::filesystem::exists(small / "next.mp4"))
                return 93;
        }
        std::filesystem::copy_file(small / "full.mp4", kept);
        return frames;
    });
    if (!appended)
        GTEST_SKIP() << "this machine lets no test mount a file system of its own";
    ASSERT_GT(*appended, 1);
    ASSERT_LT(*appended, 90);
    EXPECT_EQ(readSeconds(kept).size(), static_cast<std::size_t>(*appended));
    EXPECT_EQ(probe(kept, { "-count_frames", "-show_streams" })["streams"][0]["nb_read_frames"], std::to_string(*appended));
}

// Files made by the ffmpeg tool: one without a video track, one at two frames per second.
TEST_F(SegmentFilesTest, SecondsAreRoundedHalfAwayFromZeroAndAFileWithoutVideoGivesNothing)
{
    const auto halves = folder / "halves.mp4";
    ASSERT_EQ(test::Subprocess::run({ { "/usr/bin/ffmpeg", "-v", "error", "-f", "lavfi", "-i",
                  "color=red:size=64x64:rate=2", "-t", "3", "-c:v", "libx265", "-x265-params", "log-level=error:bframes=0",
                  halves.string() } }),
        0);
    EXPECT_THAT(readSeconds(halves), ElementsAre(0, 1, 1, 2, 2, 3));

    const auto sound = folder / "sound.mp4";
    ASSERT_EQ(test::Subprocess::run({ { "/usr/bin/ffmpeg", "-v", "error", "-f", "lavfi", "-i", "anullsrc", "-t", "1",
                  "-c:a", "aac", sound.string() } }),
        0);
    EXPECT_THAT(readSeconds(sound), testing::IsEmpty());
}

TEST(FrameImagesTest, ThumbnailsAre64PixelsWideWithRowsByAspect)
{
    EXPECT_EQ(FrameImages::grayThumbnail(PixelImage(1920, 1080)).size(), 64U * 36);
    EXPECT_EQ(FrameImages::grayThumbnail(PixelImage(1080, 1920)).size(), 64U * 114);
    EXPECT_EQ(FrameImages::grayThumbnail(PixelImage(4000, 10)).size(), 64U * 1);
    EXPECT_TRUE(FrameImages::grayThumbnail(PixelImage()).empty());

    const auto gray = FrameImages::grayThumbnail(twoTone(640, 360, 0xFF000000, 0xFFFFFFFF));
    EXPECT_LT(gray[64 * 18 + 4], 40);
    EXPECT_GT(gray[64 * 18 + 60], 215);
}

TEST(FrameImagesTest, AThumbnailHoldsTheMeanLuminanceOfEachBlockAsTheGeneralScalerGivesIt)
{
    // Whole blocks (30x30, 27x27) and sizes that the general scaler reduces itself.
    for (const auto& [width, height] : { std::pair(1920, 1080), std::pair(1728, 1080), std::pair(1664, 1080), std::pair(70, 50) }) {
        PixelImage image(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y, 0xFF000000U | static_cast<std::uint32_t>((x * 7 + y * 3) % 256) << 16
                        | static_cast<std::uint32_t>((x / 9 * 40) % 256) << 8 | static_cast<std::uint32_t>((y * 5) % 256));
        const auto thumbnail = FrameImages::grayThumbnail(image);
        const auto general = ImageScaling::scaledGray(image, 64, static_cast<int>(thumbnail.size() / 64));
        ASSERT_EQ(thumbnail.size(), general.size()) << width << "x" << height;
        for (std::size_t index = 0; index < thumbnail.size(); ++index)
            EXPECT_NEAR(thumbnail[index], general[index], 2) << width << "x" << height << " at " << index;
    }
}

TEST(ImageScalingTest, ShrinkingGivesEachPixelTheMeanOfTheAreaItCovers)
{
    // By thirds (a 1080p screenshot's JPEG), halves, and sizes that divide unevenly.
    for (const auto& [width, height, toWidth, toHeight] : { std::tuple(1920, 1080, 1280, 720), std::tuple(64, 48, 32, 24),
             std::tuple(70, 50, 33, 17), std::tuple(1728, 1080, 1152, 720) }) {
        PixelImage image(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y, 0xFF000000U | static_cast<std::uint32_t>((x * 7 + y * 3) % 256) << 16
                        | static_cast<std::uint32_t>((x / 9 * 40) % 256) << 8 | static_cast<std::uint32_t>((y * 5) % 256));
        const PixelImage shrunk = ImageScaling::scaled(image, toWidth, toHeight);
        ASSERT_EQ(shrunk.width, toWidth);
        ASSERT_EQ(shrunk.height, toHeight);
        // The mean over the output pixel's area of the source, each source pixel weighted by how
        // much of it lies inside.
        const double sx = static_cast<double>(width) / toWidth;
        const double sy = static_cast<double>(height) / toHeight;
        const auto covered = [](int pixel, double from, double to) {
            return std::max(0.0, std::min<double>(pixel + 1, to) - std::max<double>(pixel, from));
        };
        for (int y = 0; y < toHeight; y += 7) {
            for (int x = 0; x < toWidth; x += 5) {
                double mean[4] = {};
                for (int v = static_cast<int>(y * sy); v < std::min(height, static_cast<int>((y + 1) * sy) + 1); ++v)
                    for (int u = static_cast<int>(x * sx); u < std::min(width, static_cast<int>((x + 1) * sx) + 1); ++u) {
                        const double weight = covered(u, x * sx, (x + 1) * sx) * covered(v, y * sy, (y + 1) * sy) / (sx * sy);
                        for (int channel = 0; channel < 4; ++channel)
                            mean[channel] += weight * static_cast<double>(image.pixel(u, v) >> (8 * channel) & 0xFF);
                    }
                for (int channel = 0; channel < 4; ++channel)
                    EXPECT_NEAR(static_cast<double>(shrunk.pixel(x, y) >> (8 * channel) & 0xFF), mean[channel], 1.0)
                        << width << "x" << height << " at " << x << "," << y << " channel " << channel;
            }
        }
    }
    // A flat picture stays flat, to the last level.
    const PixelImage flat = ImageScaling::scaled(twoTone(300, 200, 0xFF8040C0, 0xFF8040C0), 199, 133);
    for (int y = 0; y < flat.height; ++y)
        for (int x = 0; x < flat.width; ++x)
            ASSERT_EQ(flat.pixel(x, y), 0xFF8040C0U) << x << "," << y;
}

TEST(ImageScalingTest, AGrayPictureOfTheSameSizeHoldsEachPixelsLuminance)
{
    PixelImage image(97, 3);
    for (int x = 0; x < image.width; ++x)
        for (int y = 0; y < image.height; ++y)
            image.setPixel(x, y, 0xFF000000U | static_cast<std::uint32_t>(x * 83 % 256) << 16 | static_cast<std::uint32_t>(x * 37 % 256) << 8
                    | static_cast<std::uint32_t>((x + y) * 11 % 256));
    const auto gray = ImageScaling::scaledGray(image, image.width, image.height);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const std::uint32_t pixel = image.pixel(x, y);
            const double luminance = 0.299 * (pixel >> 16 & 0xFF) + 0.587 * (pixel >> 8 & 0xFF) + 0.114 * (pixel & 0xFF);
            EXPECT_NEAR(gray[static_cast<std::size_t>(y * image.width + x)], luminance, 1.0) << x << "," << y;
        }
}

TEST(FrameImagesTest, JPEGsAreAtMost720PixelsHighAndNeverEnlarged)
{
    struct Case {
        int width, height, expectedWidth, expectedHeight;
    };
    for (const Case& c : { Case { 800, 600, 800, 600 }, Case { 1920, 1080, 1280, 720 }, Case { 1728, 1080, 1152, 720 } }) {
        const auto jpeg = FrameImages::frameJPEG(twoTone(c.width, c.height, 0xFF3060A0, 0xFFFFFFFF));
        ASSERT_TRUE(jpeg);
        ASSERT_GT(jpeg->size(), 4U);
        EXPECT_EQ((*jpeg)[0], 0xFF);
        EXPECT_EQ((*jpeg)[1], 0xD8);
        // The frame header (SOF0) holds the height and then the width.
        const auto& bytes = *jpeg;
        for (std::size_t at = 2; at + 8 < bytes.size(); ++at) {
            if (bytes[at] == 0xFF && bytes[at + 1] == 0xC0) {
                EXPECT_EQ(bytes[at + 5] << 8 | bytes[at + 6], c.expectedHeight);
                EXPECT_EQ(bytes[at + 7] << 8 | bytes[at + 8], c.expectedWidth);
                break;
            }
        }
    }
}

TEST_F(SegmentFilesTest, CollectJPEGStopsOnceEveryWantedSecondIsThere)
{
    const auto path = writeSegment(6, 1280, 960);
    const std::set<std::int64_t> wanted { 1, 3 };
    std::map<std::int64_t, std::vector<std::uint8_t>> jpegs;
    std::vector<std::int64_t> seen;
    reader->readDecoded(path, [&](std::int64_t second, const DecodedFrame& frame) {
        seen.push_back(second);
        return FrameImages::collectJPEG(second, frame, wanted, jpegs);
    });
    EXPECT_THAT(seen, ElementsAre(0, 1, 2, 3));
    EXPECT_THAT(jpegs, testing::SizeIs(2));
    EXPECT_TRUE(jpegs.contains(1) && jpegs.contains(3));
}

// A decoded frame is scaled straight from the decoder's picture; its thumbnail and JPEG are those
// of the frame's full picture, within rounding.
TEST_F(SegmentFilesTest, ThumbnailsAndJPEGsOfADecodedFrameAreThoseOfItsPicture)
{
    const auto path = writeSegment(3, 1280, 960);
    reader->readDecoded(path, [&](std::int64_t second, const DecodedFrame& frame) -> bool {
        const PixelImage picture = frame.image();
        std::map<std::int64_t, std::vector<std::uint8_t>> thumbnails;
        EXPECT_TRUE(FrameImages::collectThumbnail(second, frame, thumbnails));
        const auto& thumbnail = thumbnails.at(second);
        const auto expected = FrameImages::grayThumbnail(picture);
        EXPECT_EQ(thumbnail.size(), 64U * 48);
        EXPECT_EQ(thumbnail.size(), expected.size());
        for (std::size_t index = 0; index < std::min(thumbnail.size(), expected.size()); ++index)
            EXPECT_NEAR(thumbnail[index], expected[index], 2) << second << " at " << index;

        const auto jpeg = FrameImages::frameJPEG(frame);
        const auto fromPicture = FrameImages::frameJPEG(picture);
        EXPECT_TRUE(jpeg && fromPicture);
        if (jpeg && fromPicture) {
            EXPECT_NEAR(static_cast<double>(jpeg->size()), static_cast<double>(fromPicture->size()), fromPicture->size() * 0.1);
        }
        return true;
    });
}

} // namespace
} // namespace quorvel
