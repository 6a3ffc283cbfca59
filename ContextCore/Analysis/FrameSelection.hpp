#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "Foundation/AppCalendar.hpp"
#include "Foundation/Bytes.hpp"
#include "Foundation/Date.hpp"

// Which recorded frames of one batch go as images into the activity-log request, about one per
// minute of recording, and the request's timeline of attached, repeated and unattached screens.
// Frames are compared by small grayscale thumbnails only.
namespace quorvel::FrameSelection {

// A thumbnail difference of this much or more means two different screens.
inline constexpr double changeThreshold = 10;

struct Frame {
    Date time; // capture time
    Bytes thumbnail; // one 8-bit gray value per pixel, rows one after another

    friend bool operator==(const Frame&, const Frame&) = default;
};

// Why a frame became a candidate image.
enum class Kind {
    first, // the batch's first frame
    newScreen, // changed from the frame before and unlike every candidate so far
    cover, // unchanged, but 180 seconds or more after the last candidate
};

struct Candidate {
    std::size_t index = 0; // position in the input
    double change = 0; // difference from the frame before; infinite for the first frame
    Kind kind = Kind::first;

    friend bool operator==(const Candidate&, const Candidate&) = default;
};

// One line of the request's timeline.
struct Line {
    // An attached image, numbered from 1 in pick order.
    struct Image {
        int number = 0;
        Date time;

        friend bool operator==(const Image&, const Image&) = default;
    };
    // A frame that changed from the one before but shows the screen of an attached image.
    struct SameScreen {
        Date time;
        int imageNumber = 0;

        friend bool operator==(const SameScreen&, const SameScreen&) = default;
    };
    // A frame that changed, or was a candidate, without an image of its screen attached.
    struct NotAttached {
        Date time;

        friend bool operator==(const NotAttached&, const NotAttached&) = default;
    };

    std::variant<Image, SameScreen, NotAttached> value;

    Date time() const;
    // The line as the request shows it, its time as "HH:MM:SS" in the calendar's zone:
    // "Image 2: 14:03:20", "14:05:00: same screen as image 1",
    // "14:06:10: screen changed but no image attached".
    std::string text(const AppCalendar& calendar) const;

    friend bool operator==(const Line&, const Line&) = default;
};

struct Result {
    std::vector<std::size_t> picks; // positions of the attached frames, ascending
    std::vector<Line> lines; // in time order

    friend bool operator==(const Result&, const Result&) = default;
};

// The mean absolute difference of two thumbnails (0 to 255); 255 when either is empty or their
// lengths differ.
double difference(ByteView first, ByteView second);

// How many images a batch may keep: one per minute of recording (the last frame counting for one
// interval), rounded half up, never less than one.
int limit(Date first, Date last, double frameInterval);

// Frames must be in capture order. The first frame is always picked.
Result select(std::span<const Frame> frames, double frameInterval, double threshold);

// The first step of select frame by frame: which frames become candidate images, judged only by
// the frames before them. Every frame that select picks is a candidate of the same frames added
// in the same order, so a reader can keep the pictures of the candidates while it decodes.
class CandidateScan {
public:
    struct Step {
        std::optional<Candidate> candidate; // the frame became a candidate
        std::optional<std::size_t> repeats; // or it changed but shows the screen of this candidate frame
    };

    explicit CandidateScan(double threshold);

    // Adds the next frame in capture order; positions count from 0.
    Step add(const Frame& frame);

private:
    double threshold_;
    std::size_t added_ = 0;
    Bytes previous_; // the thumbnail of the frame before
    std::vector<std::pair<std::size_t, Bytes>> candidates_; // position and thumbnail
    Date lastCandidateTime_;
};

} // namespace quorvel::FrameSelection
