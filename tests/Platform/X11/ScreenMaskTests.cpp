#include "Platform/X11/ScreenMask.hpp"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

struct Spot {
    int x = 0;
    int y = 0;
};

StackedWindow managed(std::uint32_t id, std::string appID, Rect frame, std::uint32_t client = 0, std::int32_t pid = 0)
{
    return { .id = id, .isManaged = true, .isShown = true, .frame = frame, .appID = std::move(appID), .pid = pid, .client = client };
}

bool isFilled(const ScreenMask& mask, const Spot& spot)
{
    for (const PixelRect& area : mask.areas()) {
        if (spot.x >= area.x && spot.x < area.x + area.width && spot.y >= area.y && spot.y < area.y + area.height)
            return true;
    }
    return false;
}

// A monitor of 100x100 pixels; the app "vault" is excluded, and the window ids 2 and 9 are excepted.
struct MaskCase {
    const char* name;
    std::vector<StackedWindow> windows; // bottom first
    std::vector<Spot> filled;
    std::vector<Spot> kept;
};

const StackedWindow vault = managed(1, "vault", { 10, 10, 40, 40 }, 0x200000, 70);
const StackedWindow notes = managed(3, "notes", { 60, 60, 40, 40 }, 0x400000, 71);

class ScreenMaskTest : public testing::TestWithParam<MaskCase> {};

TEST_P(ScreenMaskTest, PaintsOverWhatBelongsToExcludedApps)
{
    const MaskCase& example = GetParam();
    const ContentFilter filter { { 0, "", { 0, 0, 100, 100 } }, { "vault" }, { 2, 9 } };
    const ScreenMask mask(example.windows, filter, { 0, 0, 100, 100 });
    for (const Spot& spot : example.filled)
        EXPECT_TRUE(isFilled(mask, spot)) << spot.x << "," << spot.y;
    for (const Spot& spot : example.kept)
        EXPECT_FALSE(isFilled(mask, spot)) << spot.x << "," << spot.y;
}

INSTANTIATE_TEST_SUITE_P(Cases, ScreenMaskTest,
    testing::Values(
        MaskCase { "AnExcludedWindowWhereNoWindowAboveCoversIt",
            { vault, managed(4, "notes", { 30, 30, 40, 40 }) }, { { 10, 10 }, { 49, 29 }, { 29, 49 } },
            { { 30, 30 }, { 49, 49 }, { 9, 9 }, { 50, 10 }, { 80, 80 } } },
        MaskCase { "AnExcludedWindowAboveTheOthers", { managed(4, "notes", { 30, 30, 40, 40 }), vault },
            { { 49, 49 } }, { { 50, 50 } } },
        MaskCase { "AnExcludedAppInOtherLetterCase", { managed(4, "VAULT", { 10, 10, 40, 40 }) }, { { 20, 20 } }, {} },
        MaskCase { "AnExceptedWindowOfAnExcludedApp", { managed(2, "vault", { 10, 10, 40, 40 }) }, {}, { { 20, 20 } } },
        // Under a compositor, what a window above lets through.
        MaskCase { "AWindowWithAlphaOverAnExcludedOne",
            { vault, [] {
                 auto translucent = managed(4, "notes", { 0, 0, 30, 30 });
                 translucent.hasAlpha = true;
                 return translucent;
             }() },
            { { 20, 20 }, { 40, 40 } }, { { 5, 5 } } },
        MaskCase { "AWindowOfAnOpacityBelowFullOverAnExcludedOneWithItsFrame",
            { vault, [] {
                 auto translucent = managed(4, "notes", { 0, 0, 30, 30 });
                 translucent.clientFrame = { 5, 10, 20, 15 };
                 translucent.isTranslucent = true;
                 return translucent;
             }() },
            { { 12, 12 }, { 24, 24 }, { 27, 15 }, { 15, 27 } }, { { 5, 5 } } },
        MaskCase { "AWindowInAFrameWithAlphaOverAnExcludedOne",
            { vault, [] {
                 auto framed = managed(4, "notes", { 0, 0, 30, 30 });
                 framed.clientFrame = { 5, 10, 20, 15 };
                 framed.frameHasAlpha = true;
                 return framed;
             }() },
            { { 27, 15 }, { 15, 27 } }, { { 12, 12 }, { 24, 24 } } },
        MaskCase { "AShapedWindowOverAnExcludedOne",
            { vault, [] {
                 auto shaped = managed(4, "notes", { 0, 0, 40, 40 });
                 shaped.clientFrame = { 0, 0, 40, 40 };
                 shaped.shape = std::vector<Rect> { { 0, 0, 40, 20 }, { 0, 20, 15, 20 } };
                 return shaped;
             }() },
            { { 20, 30 }, { 39, 39 } }, { { 20, 15 }, { 12, 30 } } },
        MaskCase { "AShapedWindowWithoutPixelsOverAnExcludedOne",
            { vault, [] {
                 auto shaped = managed(4, "notes", { 0, 0, 40, 40 });
                 shaped.shape = std::vector<Rect> {};
                 return shaped;
             }() },
            { { 20, 20 } }, {} },
        MaskCase { "AWindowWithAShadowMarginOverAnExcludedOne",
            { vault, [] {
                 auto decorated = managed(4, "notes", { 0, 0, 40, 40 });
                 decorated.clientFrame = { 0, 0, 40, 40 };
                 decorated.shadowMargin = { 8, 10, 6, 12 };
                 return decorated;
             }() },
            { { 35, 20 }, { 20, 33 } }, { { 15, 15 }, { 29, 27 } } },
        MaskCase { "AWindowNoLongerShownOverAnExcludedOne",
            { vault, [] {
                 auto closing = managed(4, "notes", { 0, 0, 40, 40 });
                 closing.isShown = false;
                 return closing;
             }() },
            { { 20, 20 } }, {} },
        // Managed windows that tell no app, as dialogs of some toolkits do.
        MaskCase { "AManagedWindowWithoutAppOrTieOverAnExcludedOne",
            { vault, { .id = 4, .isManaged = true, .isShown = true, .frame = { 0, 0, 20, 20 } },
                { .id = 6, .isManaged = true, .isShown = true, .frame = { 80, 10, 10, 10 } } },
            { { 30, 30 }, { 15, 15 }, { 5, 5 } }, { { 85, 15 } } },
        MaskCase { "AManagedDialogTransientForAnExcludedWindow",
            { vault, notes, { .id = 5, .isManaged = true, .isShown = true, .frame = { 70, 70, 10, 10 }, .transientFor = 1 } },
            { { 75, 75 } }, { { 65, 65 } } },
        MaskCase { "AManagedDialogOfTheExcludedAppsProcess",
            { vault, notes,
                { .id = 5, .isManaged = true, .isShown = true, .frame = { 70, 70, 10, 10 }, .pid = 70, .client = 0x600000 } },
            { { 75, 75 } }, {} },
        MaskCase { "AManagedDialogOfAnAllowedAppOverAnExcludedWindow",
            { vault, notes,
                { .id = 5, .isManaged = true, .isShown = true, .frame = { 20, 20, 10, 10 }, .pid = 71, .client = 0x400000 } },
            { { 15, 15 } }, { { 25, 25 } } },
        MaskCase { "APopUpOfTheExcludedAppsXClientWhereverItIs",
            { vault, notes, { .id = 5, .isShown = true, .frame = { 70, 70, 10, 10 }, .client = 0x200000 } },
            { { 75, 75 } }, { { 65, 65 } } },
        MaskCase { "APopUpOfTheExcludedAppsProcess",
            { vault, notes, { .id = 5, .isShown = true, .frame = { 70, 70, 10, 10 }, .pid = 70, .client = 0x600000 } },
            { { 75, 75 } }, {} },
        MaskCase { "APopUpTransientForAnExcludedWindow",
            { vault, notes, { .id = 5, .isShown = true, .frame = { 70, 70, 10, 10 }, .transientFor = 1 } },
            { { 75, 75 } }, {} },
        MaskCase { "APopUpLedByAnExcludedWindow",
            { vault, notes, { .id = 5, .isShown = true, .frame = { 70, 70, 10, 10 }, .leader = 1 } },
            { { 75, 75 } }, {} },
        MaskCase { "APopUpWithTheLeaderOfAnExcludedWindow",
            { [] {
                 auto led = vault;
                 led.leader = 8;
                 return led;
             }(),
                notes, { .id = 5, .isShown = true, .frame = { 70, 70, 10, 10 }, .leader = 8 } },
            { { 75, 75 } }, {} },
        MaskCase { "APopUpOfAnExcludedAppWhoseWindowsAreHidden",
            { [] {
                 auto hidden = vault;
                 hidden.isShown = false;
                 return hidden;
             }(),
                { .id = 5, .isShown = true, .frame = { 70, 70, 10, 10 }, .client = 0x200000 } },
            { { 75, 75 } }, { { 20, 20 } } },
        MaskCase { "APopUpThatNamesAnExcludedAppItself",
            { notes, { .id = 5, .isShown = true, .frame = { 70, 70, 10, 10 }, .appID = "vault" } }, { { 75, 75 } },
            {} },
        MaskCase { "AnAllowedAppsPopUpOverAnExcludedWindow",
            { vault, notes,
                { .id = 5, .isShown = true, .frame = { 20, 20, 10, 10 }, .appID = "menu", .pid = 71, .client = 0x400000 } },
            { { 15, 15 }, { 35, 35 } }, { { 25, 25 } } },
        MaskCase { "AnUnknownPopUpOverAnExcludedWindowAndBesideIt",
            { vault, notes, { .id = 5, .isShown = true, .frame = { 45, 45, 10, 10 }, .appID = "tooltip" },
                { .id = 6, .isShown = true, .frame = { 80, 10, 10, 10 } } },
            { { 54, 54 } }, { { 85, 15 } } },
        MaskCase { "AnUnknownPopUpOverAnExceptedWindow",
            { managed(2, "vault", { 10, 10, 40, 40 }), { .id = 5, .isShown = true, .frame = { 20, 20, 10, 10 } } }, {},
            { { 25, 25 } } },
        MaskCase { "AnExceptedPopUp",
            { vault, { .id = 9, .isShown = true, .frame = { 20, 20, 10, 10 }, .client = 0x200000 } }, { { 15, 15 } },
            { { 25, 25 } } }),
    [](const testing::TestParamInfo<MaskCase>& info) { return std::string(info.param.name); });

TEST(ScreenMaskAreasTest, AreInTheMonitorsPixelsAndNoneWhenNothingIsExcluded)
{
    const ContentFilter filter { { 0, "", { 100, 0, 100, 100 } }, { "vault" }, {} };
    const PixelRect monitor { 100, 0, 100, 100 };
    EXPECT_EQ(ScreenMask({ managed(1, "vault", { 90.5, 10, 40, 40 }) }, filter, monitor).areas(),
        (std::vector<PixelRect> { { 0, 10, 31, 40 } }));
    EXPECT_TRUE(ScreenMask({ managed(1, "vault", { 10, 10, 40, 40 }) }, filter, monitor).areas().empty());
    EXPECT_TRUE(ScreenMask({ managed(1, "notes", { 110, 10, 40, 40 }) }, filter, monitor).areas().empty());
}

TEST(ScreenMaskAreasTest, PaintOneOpaqueColourInsideThePicture)
{
    const ContentFilter filter { { 0, "", { 0, 0, 4, 3 } }, { "vault" }, {} };
    PixelImage image(4, 3);
    ScreenMask({ managed(1, "vault", { 1, 1, 10, 10 }) }, filter, { 0, 0, 4, 3 }).paint(image, 0xFF7F7F7F);
    EXPECT_EQ(image.pixel(0, 0), 0xFF000000u);
    EXPECT_EQ(image.pixel(0, 2), 0xFF000000u);
    EXPECT_EQ(image.pixel(1, 1), 0xFF7F7F7Fu);
    EXPECT_EQ(image.pixel(3, 2), 0xFF7F7F7Fu);
}

} // namespace
} // namespace quorvel
