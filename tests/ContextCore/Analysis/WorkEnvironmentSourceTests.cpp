#include "ContextCore/Analysis/WorkEnvironmentSource.hpp"

#include <functional>
#include <stdexcept>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/ContextCore/SecondSpans.hpp"

namespace quorvel {
namespace {

using test::span;
using Source = WorkEnvironmentSource;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr std::int64_t appA = 1, appB = 2, appC = 3;

const char* nameOf(std::int64_t app) { return app == appA ? "Xcode" : app == appB ? "Safari" : "Terminal"; }

// The recorded frames of a test, the loads asked of them and the sources tried.
class WorkEnvironmentSourceTest : public testing::Test {
protected:
    void addFrames(std::int64_t app, std::initializer_list<double> times)
    {
        for (const double time : times)
            frames.push_back({ nextID++, Date(time), app, nameOf(app) });
        std::stable_sort(frames.begin(), frames.end(),
            [](const Source::Frame& a, const Source::Frame& b) { return a.time < b.time; });
    }

    Source::FrameLoader loader()
    {
        return [this](const TimeSpan& range) {
            loads.push_back(range);
            std::vector<Source::Frame> result;
            for (const Source::Frame& frame : frames) {
                if (frame.time >= range.start && frame.time < range.end)
                    result.push_back(frame);
            }
            return result;
        };
    }

    std::optional<std::int64_t> frameAt(double time) const
    {
        for (const Source::Frame& frame : frames) {
            if (frame.time == Date(time))
                return frame.id;
        }
        return std::nullopt;
    }

    // Builds an environment (the source itself) for every source `yields` accepts.
    std::optional<Source> select(const std::optional<Source::Judgment>& judgment, std::optional<Date> lastActivityEnd,
        const std::optional<Source::ReturnActivity>& returnActivity, const std::vector<TimeSpan>& spans,
        const std::vector<Source::Exclusion>& exclusions = {})
    {
        return Source::select(judgment, lastActivityEnd, returnActivity, spans, exclusions, loader(),
            [this](const Source& source) -> std::optional<Source> {
                tried.push_back(source);
                return yields(source) ? std::optional<Source>(source) : std::nullopt;
            });
    }

    std::vector<Source::Frame> frames;
    std::int64_t nextID = 100;
    std::vector<TimeSpan> loads;
    std::vector<Source> tried;
    std::function<bool(const Source&)> yields = [](const Source&) { return true; };
};

TEST_F(WorkEnvironmentSourceTest, NothingToTry)
{
    EXPECT_EQ(select(std::nullopt, std::nullopt, std::nullopt, {}), std::nullopt);
    EXPECT_THAT(loads, IsEmpty());
    EXPECT_THAT(tried, IsEmpty());
}

TEST_F(WorkEnvironmentSourceTest, ARecentReturnableJudgmentComesFirst)
{
    const Source::Judgment judgment { Date(1000), true, Date(1100), Date(1200) };
    EXPECT_EQ(select(judgment, Date(1000), std::nullopt, { span(0, 900) }), Source::judged(Date(1000), Date(1100)));
    EXPECT_THAT(loads, IsEmpty());

    tried.clear();
    EXPECT_EQ(select(judgment, std::nullopt, std::nullopt, { span(0, 900) }), Source::judged(Date(1000), Date(1100)));

    // A moment older than the newest activity skips the first step; no span ends after the
    // judgment's next counted one, so its stretch comes back last.
    tried.clear();
    addFrames(appA, { 100, 200 });
    EXPECT_EQ(select(judgment, Date(1000.5), std::nullopt, { span(0, 900) }), Source::judged(Date(1000), Date(1100)));
    EXPECT_THAT(tried, ElementsAre(Source::judged(Date(1000), Date(1100))));
}

TEST_F(WorkEnvironmentSourceTest, TheSameJudgedStretchIsNeverBuiltTwice)
{
    yields = [](const Source& source) { return std::holds_alternative<Source::Activity>(source.value()); };
    const Source::Judgment judgment { Date(1000), true, std::nullopt, std::nullopt };
    EXPECT_EQ(select(judgment, Date(900), std::nullopt, { span(0, 900) }), std::nullopt);
    EXPECT_THAT(tried, ElementsAre(Source::judged(Date(1000), std::nullopt)));
    EXPECT_THAT(loads, IsEmpty()); // no cutoff past the distant future
}

TEST_F(WorkEnvironmentSourceTest, SpansAfterTheCutoffGiveTheirDominantFrame)
{
    addFrames(appA, { 10, 20, 30 });
    addFrames(appB, { 15, 25, 35 });
    addFrames(appA, { 510, 520 });
    addFrames(appC, { 515, 525, 530 });
    const std::vector<TimeSpan> spans { span(500, 600), span(0, 100) }; // newest end first

    // Equal counts: the app seen first wins, with its latest frame.
    EXPECT_EQ(select(std::nullopt, Date(600), std::nullopt, { span(0, 100) }), Source::activity(*frameAt(30)));
    EXPECT_EQ(select(std::nullopt, Date(600), std::nullopt, spans), Source::activity(*frameAt(530)));

    // A returnable judgment that is not the newest: spans must end after its next counted one.
    const Source::Judgment judgment { Date(50), true, Date(60), Date(600) };
    tried.clear();
    loads.clear();
    EXPECT_EQ(select(judgment, Date(700), std::nullopt, spans), Source::judged(Date(50), Date(60)));
    EXPECT_THAT(loads, IsEmpty()); // the span ending exactly at the cutoff is skipped too

    const Source::Judgment earlier { Date(50), false, Date(60), Date(80) };
    loads.clear();
    EXPECT_EQ(select(earlier, Date(700), std::nullopt, spans), Source::activity(*frameAt(530)));
    EXPECT_THAT(loads, ElementsAre(span(500, 600))); // the walk stops at the first span with a frame
}

TEST_F(WorkEnvironmentSourceTest, ExcludedFramesNeverCount)
{
    addFrames(appA, { 10, 20, 30 });
    addFrames(appB, { 15, 25 });
    const std::vector<Source::Exclusion> exclusions { { span(10, 30), appA }, { span(0, 100), appC } };
    EXPECT_EQ(select(std::nullopt, std::nullopt, std::nullopt, { span(0, 100) }, exclusions),
        Source::activity(*frameAt(25)));
    EXPECT_TRUE(Source::isExcluded(frames[0], exclusions)); // at the exclusion's start
    EXPECT_FALSE(Source::isExcluded(frames.back(), exclusions)); // at its end
}

TEST_F(WorkEnvironmentSourceTest, WorkedExampleOfTheReturnActivity)
{
    addFrames(appA, { 36'000, 36'100, 36'200 });
    addFrames(appB, { 36'050, 36'150, 36'250, 36'300, 36'400 });
    const Source::ReturnActivity returnActivity { span(36'000, 36'600), "Writing the release notes" };
    const Source::Judgment judgment { Date(35'000), false, Date(35'500), Date(35'500) };
    EXPECT_EQ(select(judgment, Date(36'600), returnActivity, {}), Source::activity(*frameAt(36'400)));
    EXPECT_THAT(loads, ElementsAre(span(36'000, 36'600), span(35'880, 36'000), span(36'600, 36'720)));

    // Only when that yields nothing do the spans follow, and last the judged stretch.
    yields = [](const Source& source) { return std::holds_alternative<Source::Judged>(source.value()); };
    tried.clear();
    EXPECT_EQ(select(judgment, Date(36'600), returnActivity, {}), Source::judged(Date(35'000), Date(35'500)));
    EXPECT_THAT(tried, ElementsAre(Source::activity(*frameAt(36'400)), Source::judged(Date(35'000), Date(35'500))));
}

TEST_F(WorkEnvironmentSourceTest, TheLabelNamesTheReturnApp)
{
    addFrames(appA, { 1000, 1010, 1020 });
    addFrames(appB, { 1005 });
    const Source::ReturnActivity named { span(1000, 1100), "Safari, reading docs" };
    EXPECT_EQ(select(std::nullopt, std::nullopt, named, {}), Source::activity(*frameAt(1005)));
    EXPECT_THAT(loads, ElementsAre(span(1000, 1100)));
}

TEST_F(WorkEnvironmentSourceTest, TheNearestFrameAroundTheSpan)
{
    addFrames(appA, { 1000, 1050 });
    addFrames(appB, { 880, 950, 1150, 1220 });
    // Safari is named but has no frame inside the span: of its frames around it the nearest, of
    // two equally near the later one. A frame exactly 120 s before counts, exactly 120 s after not.
    const Source::ReturnActivity named { span(1000, 1100), "safari" };
    EXPECT_EQ(Source::returnFrame(named, {}, loader())->time, Date(1150));
    const std::vector<Source::Frame> around { frames[0], frames[1] };
    EXPECT_EQ(Source::nearestFrame(named.span, around, "safari")->time, Date(950));
    EXPECT_EQ(Source::nearestFrame(named.span, around, "terminal"), std::nullopt);

    frames.clear();
    addFrames(appA, { 1000, 1050 });
    addFrames(appB, { 880, 1220 });
    EXPECT_EQ(Source::returnFrame(named, {}, loader())->time, Date(880));

    // All activity frames excluded: only the windows can give a candidate.
    frames.clear();
    addFrames(appA, { 1000, 1050 });
    const std::vector<Source::Exclusion> all { { span(0, 5000), appA } };
    EXPECT_EQ(Source::returnFrame(named, all, loader()), std::nullopt);
}

TEST_F(WorkEnvironmentSourceTest, LoaderAndBuilderFailuresPassThrough)
{
    addFrames(appA, { 1000 });
    const Source::ReturnActivity returnActivity { span(1000, 1100), "Xcode" };
    const Source::FrameLoader failing
        = [](const TimeSpan&) -> std::vector<Source::Frame> { throw std::runtime_error("disk I/O error"); };
    const std::optional<Source::Judgment> noJudgment;
    int built = 0;
    const auto builder = [&](const Source&) -> std::optional<int> { return ++built; };
    EXPECT_THROW(Source::select(noJudgment, std::nullopt, returnActivity, std::vector<TimeSpan> { span(0, 2000) },
                     {}, failing, builder),
        std::runtime_error);
    EXPECT_EQ(built, 0);

    const auto throwingBuilder = [](const Source&) -> std::optional<int> { throw std::logic_error("bad row"); };
    EXPECT_THROW(Source::select(noJudgment, std::nullopt, returnActivity, {}, {}, loader(), throwingBuilder),
        std::logic_error);
}

TEST_F(WorkEnvironmentSourceTest, AppTally)
{
    addFrames(appB, { 1, 3 });
    addFrames(appA, { 2 });
    EXPECT_THAT(Source::apps(frames),
        ElementsAre(ActivityAppMatch::App { appB, "Safari", 2, 0 }, ActivityAppMatch::App { appA, "Xcode", 1, 1 }));
    EXPECT_EQ(Source::creditedFrame(frames, "nothing")->time, Date(3));
    EXPECT_EQ(Source::creditedFrame(frames, "Xcode")->time, Date(2));
    EXPECT_EQ(Source::creditedFrame({}, "Xcode"), std::nullopt);
    EXPECT_EQ(Source::dominantFrame({}, {}), std::nullopt);
}

} // namespace
} // namespace quorvel
