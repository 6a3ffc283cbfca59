#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>

#include "ContextCore/Rules/ContextRule.hpp"
#include "ContextStorage/ContextSettings.hpp"
#include "Platform/Media/SegmentWriter.hpp"
#include "QuorvelHelper/Analysis/AnalysisModelPasses.hpp"
#include "tests/QuorvelHelper/Analysis/AnalysisStore.hpp"
#include "tests/support/Coroutines.hpp"
#include "tests/support/ScopedTimeZone.hpp"

namespace quorvel::test {

// The passes over a store file of the test's own, with a model that answers from a script and
// writes down every request, in UTC.
class PassesFixture : public ::testing::Test {
protected:
    // One model request as the pass made it.
    struct Request {
        std::string rule;
        ModelTask task;
        std::string instructions;
        std::string prompt;
        std::string schema;
        std::vector<Bytes> images;
    };

    static constexpr double start = 1772874000; // 2026-03-07 09:00:00 UTC

    PassesFixture() { rows.now = Date(start + 3600); }

    AnalysisModelPasses::Environment environment()
    {
        return {
            .store = rows.store,
            .answer = [this](std::string rule, ModelTask task, std::string instructions, std::string prompt,
                          std::string schema, std::vector<Bytes> images, std::vector<RuleAction>,
                          CancellationToken) -> boost::asio::awaitable<RuleAnswer> {
                requests.push_back({ rule, task, instructions, prompt, schema, images });
                if (replies.empty())
                    throw std::runtime_error("the model was not expected to be asked");
                const auto reply = replies.front();
                replies.pop_front();
                if (reply.empty())
                    throw std::runtime_error("the model call failed");
                co_return RuleAnswer::decode(reply);
            },
            .now = [this] { return rows.now; },
            .calendar = [] { return AppCalendar("en_US", "UTC"); },
            .language = [] { return AppLanguage::Resolved::english; },
            .captureInterval = [this] { return captureInterval; },
            .sessionGap = [this] { return ContextSettings::sessionGap(*rows.settings); },
            .frameReader = [] { return makeSegmentFrameReader(); },
            .ruleIsOn = [this](std::string rule) -> boost::asio::awaitable<bool> {
                co_return !rulesOff.contains(rule);
            },
            .analyzingSince = [this]() -> boost::asio::awaitable<std::optional<Date>> { co_return analyzingSince; },
        };
    }

    AnalysisModelPasses& passes()
    {
        if (!passes_)
            passes_ = std::make_shared<AnalysisModelPasses>(environment());
        return *passes_;
    }

    template <class T> T run(boost::asio::awaitable<T> coroutine)
    {
        return test::runUntilDone(io, std::move(coroutine), std::chrono::seconds(60));
    }

    static ContextRule rule(std::string id, std::string prompt)
    {
        ContextRule made;
        made.id = std::move(id);
        made.name = made.id;
        made.prompt = std::move(prompt);
        return made;
    }

    static Date at(double offset) { return Date(start + offset); }

    // A segment of frames one capture interval apart from `first`, all indexed in the store;
    // each frame shows its screen, a picture of its own brightness.
    SegmentBatching::Segment segment(const std::string& name, double first, const std::vector<int>& screens)
    {
        const auto path = (rows.folder / name).string();
        auto writer = openSegmentWriter(path, 480, 960);
        for (std::size_t index = 0; index < screens.size(); ++index) {
            PixelImage image(480, 960);
            const auto gray = static_cast<std::uint32_t>(screens[index]);
            for (int y = 0; y < image.height; ++y)
                for (int x = 0; x < image.width; ++x)
                    image.setPixel(x, y, 0xFF000000 | gray << 16 | (x < 240 ? gray : 255 - gray) << 8 | gray);
            writer->append(image);
            rows.frame(first + static_cast<double>(index) * captureInterval, path, static_cast<std::int64_t>(index));
        }
        EXPECT_TRUE(writer->finish());
        const double last = first + static_cast<double>(screens.size() - 1) * captureInterval;
        return { path, Date(first), Date(last), static_cast<int>(screens.size()) };
    }

    ScopedTimeZone zone { "UTC" };
    boost::asio::io_context io;
    AnalysisStore rows;
    std::vector<Request> requests;
    std::deque<std::string> replies; // JSON answers in order; an empty one fails the call
    int captureInterval = 10;
    std::set<std::string> rulesOff;
    std::optional<Date> analyzingSince;

private:
    std::shared_ptr<AnalysisModelPasses> passes_;
};

} // namespace quorvel::test
