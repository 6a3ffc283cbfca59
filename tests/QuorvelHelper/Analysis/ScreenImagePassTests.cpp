#include <filesystem>

#include "QuorvelHelper/Analysis/AnalysisPassError.hpp"
#include "QuorvelHelper/Analysis/AnalysisRun.hpp"
#include "tests/QuorvelHelper/Analysis/PassesFixture.hpp"

namespace quorvel {
namespace {

// The height and width of a JPEG's first frame header.
std::pair<int, int> jpegSize(const Bytes& jpeg)
{
    for (std::size_t at = 2; at + 8 < jpeg.size();) {
        if (jpeg[at] != 0xFF)
            return { 0, 0 };
        const int marker = jpeg[at + 1];
        const std::size_t length = (std::size_t { jpeg[at + 2] } << 8) | jpeg[at + 3];
        if (marker >= 0xC0 && marker <= 0xC2)
            return { (jpeg[at + 5] << 8) | jpeg[at + 6], (jpeg[at + 7] << 8) | jpeg[at + 8] };
        at += 2 + length;
    }
    return { 0, 0 };
}

// A decoded frame whose picture cannot be made (an empty one comes out), so no JPEG can be.
class BlankFrame : public DecodedFrame {
public:
    explicit BlankFrame(const DecodedFrame& frame)
        : frame_(frame)
    {
    }

    int width() const override { return frame_.width(); }
    int height() const override { return frame_.height(); }
    PixelImage scaledImage(int, int) const override { return {}; }
    std::vector<std::uint8_t> scaledGray(int width, int height) const override
    {
        return frame_.scaledGray(width, height);
    }

private:
    const DecodedFrame& frame_;
};

// Reads segments with the real reader and counts the reads; the frames of the listed seconds
// give no pictures.
class CountingReader : public SegmentFrameReader {
public:
    CountingReader(std::shared_ptr<int> reads, std::set<std::int64_t> blank)
        : reads_(std::move(reads))
        , blank_(std::move(blank))
    {
    }

    void readDecoded(const std::filesystem::path& path, const DecodedFrameHandler& each) override
    {
        ++*reads_;
        real_->readDecoded(path, [&](std::int64_t second, const DecodedFrame& frame) {
            return blank_.contains(second) ? each(second, BlankFrame(frame)) : each(second, frame);
        });
    }

private:
    std::shared_ptr<int> reads_;
    std::set<std::int64_t> blank_;
    std::unique_ptr<SegmentFrameReader> real_ = makeSegmentFrameReader();
};

class ScreenImagePassTest : public test::PassesFixture {
protected:
    std::shared_ptr<AnalysisRun> batchRun(std::vector<SegmentBatching::Segment> segments)
    {
        auto made = std::make_shared<AnalysisRun>();
        made->batch = AnalysisBatch { std::move(segments), false, at(0) };
        return made;
    }

    ContextRule logRule = rule("logActivity", "Log it. {{log}}");
};

TEST_F(ScreenImagePassTest, SendsThePickedFramesAndTurnsTheLogIntoOrderedActivities)
{
    auto first = segment("one.mp4", start, { 20, 20, 20 });
    auto second = segment("two.mp4", start + 30, { 200, 200, 200 });
    rows.frame(start + 60, second.path, 9); // a row without a frame in the video
    replies.push_back(R"({"log":[)"
                      R"({"start":"09:00:40","end":"","app":"Docs","text":"Second","clues":["b"]},)"
                      R"({"start":"09:00:05","end":"","app":"Code","text":"First","clues":[]},)"
                      R"({"start":"23:00:00","end":"","app":"Far","text":"Elsewhere","clues":[]}]})");
    const auto reads = std::make_shared<int>(0);
    auto environment = this->environment();
    environment.frameReader = [reads] { return std::make_unique<CountingReader>(reads, std::set<std::int64_t> {}); };
    AnalysisModelPasses counted(environment);
    const auto run = batchRun({ first, second });
    this->run(counted.logActivities(logRule, run, {}));

    EXPECT_EQ(*reads, 2) << "each segment is decoded once";
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].task, ModelTask::logActivity);
    EXPECT_EQ(requests[0].prompt,
        "Period: 09:00:00 ~ 09:01:00\n\nTimeline:\nImage 1: 09:00:00\n09:00:30: screen changed but no image attached");
    ASSERT_EQ(requests[0].images.size(), 1u);
    EXPECT_EQ(jpegSize(requests[0].images[0]), std::pair(720, 360));

    ASSERT_TRUE(run->plan);
    EXPECT_EQ(run->plan->segments, (std::vector<SegmentBatching::Segment> { first, second }));
    EXPECT_EQ(run->plan->start, at(0));
    EXPECT_EQ(run->plan->end, at(60)); // the last frame and one interval
    EXPECT_EQ(run->plan->activities,
        (std::vector<BatchPlan::Activity> { { at(0), at(40), "Code", "First", {}, std::nullopt, "" },
            { at(40), at(60), "Docs", "Second", { "b" }, std::nullopt, "" } }));
}

TEST_F(ScreenImagePassTest, NoAvailableFrameGivesAnEmptyPlanWithoutACall)
{
    auto made = segment("one.mp4", start, { 20, 20 });
    rows.run("UPDATE frames SET frame_index = frame_index + 5");
    const auto run = batchRun({ made });
    this->run(passes().logActivities(logRule, run, {}));
    EXPECT_TRUE(requests.empty());
    ASSERT_TRUE(run->plan);
    EXPECT_TRUE(run->plan->activities.empty());
    EXPECT_EQ(run->plan->end, at(20));
}

TEST_F(ScreenImagePassTest, AnUnreadablePickOrAnEmptyLogFailsThePass)
{
    const auto made = segment("one.mp4", start, { 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 200, 200 });
    const auto reads = std::make_shared<int>(0);
    auto environment = this->environment();
    environment.frameReader = [reads] { return std::make_unique<CountingReader>(reads, std::set<std::int64_t> { 0 }); };
    AnalysisModelPasses blanking(environment);
    const auto failing = batchRun({ made });
    try {
        run(blanking.logActivities(logRule, failing, {}));
        FAIL() << "the pass went on without the picked frame";
    } catch (const AnalysisPassError& error) {
        EXPECT_EQ(error.kind(), AnalysisPassError::Kind::unreadableFrame);
    }
    EXPECT_EQ(*reads, 2) << "the pick without a JPEG is read once more";
    EXPECT_FALSE(failing->plan);
    EXPECT_TRUE(requests.empty());

    replies.push_back(R"({"log":[{"start":"noon","end":"","app":"A","text":"T","clues":[]}]})");
    const auto unanswered = batchRun({ made });
    try {
        run(passes().logActivities(logRule, unanswered, {}));
        FAIL() << "a log without a time in the period made a plan";
    } catch (const AnalysisPassError& error) {
        EXPECT_EQ(error.kind(), AnalysisPassError::Kind::noActivity);
    }
    EXPECT_FALSE(unanswered->plan);
}

} // namespace
} // namespace quorvel
