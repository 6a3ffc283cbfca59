#include "Platform/ScreenTextRecognizer.hpp"
#include "Platform/SegmentFrameReader.hpp"
#include "tests/support/Subprocess.hpp"
#include "tests/support/TemporaryDirectory.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quorvel {
namespace {

constexpr const char* font = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

// Black lines of text on white, drawn by ffmpeg's drawtext into a PNG and read back.
PixelImage rendered(const std::vector<std::string>& lines)
{
    test::TemporaryDirectory folder;
    std::string filter = "null";
    for (std::size_t index = 0; index < lines.size(); ++index)
        filter += ",drawtext=fontfile=" + std::string(font) + ":fontsize=36:fontcolor=black:x=40:y="
            + std::to_string(40 + 80 * index) + ":text=" + lines[index];
    const auto file = folder / "text.png";
    EXPECT_EQ(test::Subprocess::run({ { "/usr/bin/ffmpeg", "-v", "error", "-f", "lavfi", "-i",
                  "color=white:size=1280x" + std::to_string(80 + 80 * lines.size()), "-vf", filter, "-frames:v", "1",
                  file.string() } }),
        0);
    PixelImage image;
    makeSegmentFrameReader()->read(file, [&](std::int64_t, const PixelImage& frame) {
        image = frame;
        return false;
    });
    return image;
}

TEST(ScreenTextRecognizerTest, ReadsKoreanAndEnglishLines)
{
    auto recognizer = makeTesseractRecognizer();
    const std::string text = recognizer->recognize(rendered({ "오늘의 회의 일정", "Quarterly report draft" }));
    EXPECT_THAT(text, testing::HasSubstr("회의"));
    EXPECT_THAT(text, testing::HasSubstr("Quarterly report"));
    EXPECT_THAT(text, testing::HasSubstr("\n"));
    EXPECT_NE(text.back(), '\n');
}

TEST(ScreenTextRecognizerTest, ABlankOrEmptyImageGivesNoText)
{
    auto recognizer = makeTesseractRecognizer();
    EXPECT_EQ(recognizer->recognize(rendered({})), "");
    EXPECT_EQ(recognizer->recognize(PixelImage()), "");
    EXPECT_EQ(makeTesseractRecognizer("/nonexistent")->recognize(rendered({ "Hello" })), "");
}

} // namespace
} // namespace quorvel
