#pragma once

#include <algorithm>
#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "ContextCore/Analysis/FrameSelection.hpp"
#include "ContextCore/Quick/QuickTrigger.hpp"
#include "ContextCore/Rules/RuleTrigger.hpp"

namespace quorvel {

// Decides, frame by frame, when a recorded screen deserves a judgment for one lane (one
// screen-change trigger of one rule). The owner offers every frame, starts one judgment for every
// frame handed back, reports each judgment's end through finishJudging (judging whatever that
// hands back, until it hands back nothing), and ends a hold that no later frame resolves with
// releaseHeld or dropHeld. At most one judgment runs at a time; behind it wait at most one frame
// that changed the screen (`pending`) and one that was skipped as showing the same text
// (`filteredWhileJudging`).
//
// A plain value: no clock, no threads, no failures. `Frame` is the owner's frame record. A frame
// whose text may be read later is kept as the baseline only until its words are read; an owner
// whose frames are heavy can tell these from the others through judgedText() and held().
template <std::copyable Frame> class QuickJudgmentQueue {
public:
    // A text baseline whose text has not been read yet.
    struct UnreadText {
        Frame frame;

        friend bool operator==(const UnreadText&, const UnreadText&) = default;
    };
    // The reference for "same text": the newest frame handed to a judgment, or its words once read.
    using JudgedText = std::variant<UnreadText, QuickTrigger::WordSet>;

    // A frame held back until the next frame decides its fate.
    struct Held {
        Frame frame;
        QuickTrigger::Screen screen;
        JudgedText baseline; // computed when the frame was held
        std::optional<QuickTrigger::Screen> previousScreen; // lastScreen before the hold

        friend bool operator==(const Held&, const Held&) = default;
    };

    // `parts` are the watched parts of the lane's trigger. With `holdsForNextFrame` an accepted
    // frame waits for one more frame before it is judged.
    QuickJudgmentQueue(std::vector<RuleScreenPart> parts, bool holdsForNextFrame)
        : parts_(std::move(parts))
        , holdsForNextFrame_(holdsForNextFrame)
    {
    }

    // Offers a frame with its screen; returns the frame to judge now, if any. `text(frame)` gives a
    // frame's recognised screen text: it may be slow and is called only when the watched parts are
    // unchanged but the picture changed, at most twice per offer. `merge(held, next)` gives the
    // frame to judge when a held frame is confirmed by the next one from the same source.
    template <typename TextOf, typename Merge>
    requires std::convertible_to<std::invoke_result_t<TextOf&, const Frame&>,
        std::string_view> && std::convertible_to<std::invoke_result_t<Merge&, const Frame&, const Frame&>, Frame>
        std::optional<Frame> offer(Frame frame, const QuickTrigger::Screen& screen, TextOf&& text, Merge&& merge)
    {
        if (held_) {
            if (QuickTrigger::isSameSource(screen, held_->screen)) {
                const Held record = *std::exchange(held_, std::nullopt);
                lastScreen_ = screen;
                Frame merged = merge(record.frame, frame);
                UnreadText baseline { merged };
                return start(std::move(merged), std::move(baseline));
            }
            dropHeld();
        }

        const bool partsChanged = lastScreen_ && QuickTrigger::hasChanged(*lastScreen_, screen, parts_);
        if (lastScreen_ && !partsChanged && !pictureChanged(*lastScreen_, screen))
            return std::nullopt;

        JudgedText baseline = UnreadText { frame };
        if (judgedText_ && lastScreen_ && !partsChanged) {
            // Only the picture changed: a frame that still says what the last judged one said
            // needs no judgment of its own.
            QuickTrigger::WordSet words = QuickTrigger::words(text(std::as_const(frame)));
            if (words.size() >= QuickTrigger::minimumSimilarWords
                && QuickTrigger::isSimilarText(words, judgedWords(text))) {
                if (isJudging_) {
                    filteredWhileJudging_ = std::move(frame);
                    filteredWords_ = std::move(words);
                }
                lastScreen_ = screen;
                return std::nullopt;
            }
            baseline = std::move(words);
        }

        if (holdsForNextFrame_) {
            held_ = Held { std::move(frame), screen, std::move(baseline), lastScreen_ };
            lastScreen_ = screen;
            return std::nullopt;
        }
        std::optional<Frame> result = start(std::move(frame), std::move(baseline));
        lastScreen_ = screen;
        return result;
    }

    // Ends the running judgment; `succeeded` is false when it produced no result (it failed or
    // was abandoned). Returns the next frame to judge: the pending one, or after a failure the
    // frame skipped as showing the failed judgment's text.
    std::optional<Frame> finishJudging(bool succeeded)
    {
        if (pending_)
            return std::exchange(pending_, std::nullopt);
        if (!succeeded) {
            if (filteredWhileJudging_) {
                judgedText_ = std::move(filteredWords_);
                return std::exchange(filteredWhileJudging_, std::nullopt);
            }
            judgedText_.reset();
        }
        isJudging_ = false;
        filteredWhileJudging_.reset();
        return std::nullopt;
    }

    // Judges the held frame now (its wait is over); nothing when no frame is held.
    std::optional<Frame> releaseHeld()
    {
        if (!held_)
            return std::nullopt;
        Held record = *std::exchange(held_, std::nullopt);
        return start(std::move(record.frame), std::move(record.baseline));
    }

    // Gives the held frame up and compares later frames with the screen before it again.
    void dropHeld()
    {
        if (!held_)
            return;
        lastScreen_ = std::exchange(held_, std::nullopt)->previousScreen;
    }

    // Forgets the screen history (it went stale). A running judgment still ends through
    // finishJudging, so the next frame offered waits behind it.
    void reset()
    {
        held_.reset();
        lastScreen_.reset();
        judgedText_.reset();
    }

    bool isHolding() const { return held_.has_value(); }

    const std::optional<QuickTrigger::Screen>& lastScreen() const { return lastScreen_; }
    const std::optional<JudgedText>& judgedText() const { return judgedText_; }
    bool isJudging() const { return isJudging_; }
    const std::optional<Frame>& pending() const { return pending_; }
    const std::optional<Frame>& filteredWhileJudging() const { return filteredWhileJudging_; }
    const std::optional<Held>& held() const { return held_; }

private:
    bool pictureChanged(const QuickTrigger::Screen& from, const QuickTrigger::Screen& to) const
    {
        return std::ranges::find(parts_, RuleScreenPart::content) != parts_.end()
            && FrameSelection::difference(to.thumbnail, from.thumbnail) >= FrameSelection::changeThreshold;
    }

    std::optional<Frame> start(Frame frame, JudgedText baseline)
    {
        judgedText_ = std::move(baseline);
        filteredWhileJudging_.reset();
        if (isJudging_) {
            pending_ = std::move(frame);
            return std::nullopt;
        }
        isJudging_ = true;
        return frame;
    }

    // The baseline's words, read from its frame the first time and kept.
    template <typename TextOf> const QuickTrigger::WordSet& judgedWords(TextOf& text)
    {
        static const QuickTrigger::WordSet none;
        if (!judgedText_)
            return none;
        if (const auto* unread = std::get_if<UnreadText>(&*judgedText_))
            judgedText_ = QuickTrigger::words(text(std::as_const(unread->frame)));
        return std::get<QuickTrigger::WordSet>(*judgedText_);
    }

    std::optional<QuickTrigger::Screen> lastScreen_;
    std::optional<JudgedText> judgedText_;
    bool isJudging_ = false;
    std::optional<Frame> pending_;
    std::optional<Frame> filteredWhileJudging_;
    QuickTrigger::WordSet filteredWords_; // its words, read when it was filtered
    std::optional<Held> held_;
    std::vector<RuleScreenPart> parts_;
    bool holdsForNextFrame_ = false;
};

} // namespace quorvel
