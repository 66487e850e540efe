// Where the overlays of a viewport go: at the render pass's places when there is room, never over each
// other and never past their viewport, whatever its size.

#include <gtest/gtest.h>

#include "App/Display/tqOverlayLayout.h"

namespace L = tqOverlayLayout;

namespace
{
L::Texts currentViewportTexts()
{
    L::Texts texts;
    texts.modeLine = "RH:P:TBall";
    texts.cameraFrom = "Cam From[5.0 10.0 10.0]";
    texts.cameraTarget = "Cam  POI[0.0 0.0 0.0]";
    texts.frameLine = "Frame:0000 Time:00H:00M:00S:0000 Bytes:0";
    texts.frameLineX = 5;
    texts.frameLineY = 60;
    texts.framesPerSecond = "1234.5fps";
    texts.optionsIconWidth = 80;
    texts.cornerAxes = true;
    return texts;
}

// Every box placed, the icon's and the cross's among them.
std::vector<L::Box> boxes(const L::Layout& layout)
{
    std::vector<L::Box> all;
    for (const L::Text& text : layout.texts)
    {
        all.push_back(text.box);
    }
    if (layout.optionsIcon)
    {
        all.push_back(layout.optionsIconBox);
    }
    if (layout.cornerAxes)
    {
        all.push_back(layout.axesBox);
    }
    return all;
}
} // namespace

TEST(OverlayLayout, WithRoomEveryOverlayIsAtItsPlaceAndTheAxesAtTheTopRight)
{
    const L::Layout layout = L::Place(L::Box{0, 0, 866, 482}, currentViewportTexts());
    ASSERT_EQ(layout.texts.size(), 5u);
    const struct
    {
        L::Kind kind;
        tqInt32 x, y;
        const char* text;
    } expected[] = {{L::MODE_LINE, 5, 2, "RH:P:TBall"},
                    {L::FRAME_LINE, 5, 60, "Frame:0000 Time:00H:00M:00S:0000 Bytes:0"},
                    {L::CAMERA_FROM, 5, 20, "Cam From[5.0 10.0 10.0]"},
                    {L::CAMERA_TARGET, 5, 40, "Cam  POI[0.0 0.0 0.0]"},
                    {L::FRAMES_PER_SECOND, 5, 446, "1234.5fps"}};
    for (size_t i = 0; i < layout.texts.size(); ++i)
    {
        EXPECT_EQ(layout.texts[i].kind, expected[i].kind);
        EXPECT_EQ(layout.texts[i].x, expected[i].x);
        EXPECT_EQ(layout.texts[i].y, expected[i].y);
        EXPECT_EQ(layout.texts[i].text, expected[i].text);
    }
    EXPECT_TRUE(layout.optionsIcon);
    EXPECT_EQ(layout.optionsIconBox.y0, 466);
    EXPECT_EQ(layout.optionsIconBox.x1, 80);
    EXPECT_TRUE(layout.cornerAxes);
    EXPECT_EQ(layout.axesX, 866 - L::AXES_INSET);
    EXPECT_EQ(layout.axesY, 482 - L::AXES_INSET);
}

TEST(OverlayLayout, NothingOverlapsOrLeavesItsViewportAtAnySize)
{
    const L::Box viewports[] = {{0, 0, 866, 482},    {0, 241, 433, 482}, {433, 0, 866, 241}, {0, 0, 240, 95},
                                {240, 95, 480, 190}, {0, 0, 150, 60},    {10, 10, 60, 30},   {0, 0, 1, 1}};
    for (const L::Box& viewport : viewports)
    {
        for (const bool current : {true, false})
        {
            L::Texts texts = currentViewportTexts();
            if (!current)
            {
                texts.framesPerSecond.clear();
                texts.optionsIconWidth = 0;
            }
            const std::vector<L::Box> placed = boxes(L::Place(viewport, texts));
            for (size_t i = 0; i < placed.size(); ++i)
            {
                EXPECT_TRUE(placed[i].inside(viewport)) << viewport.x0 << "," << viewport.y0 << " item " << i;
                for (size_t j = i + 1; j < placed.size(); ++j)
                {
                    EXPECT_FALSE(placed[i].intersects(placed[j]))
                        << viewport.x0 << "," << viewport.y0 << " items " << i << " and " << j;
                }
            }
        }
    }
}

TEST(OverlayLayout, TextsAreCutAtTheRightEdgeAndTheFrameLineGoesWhereItsPointIs)
{
    // A quad viewport of a small frame, not the current one: 240 by 95 pixels at the window's lower left.
    L::Texts texts = currentViewportTexts();
    texts.framesPerSecond.clear();
    texts.optionsIconWidth = 0;
    const L::Layout lowerLeft = L::Place(L::Box{0, 0, 240, 95}, texts);
    bool frameLine = false;
    for (const L::Text& text : lowerLeft.texts)
    {
        EXPECT_LE(text.box.x1, 240);
        if (text.kind == L::FRAME_LINE)
        {
            frameLine = true;
            EXPECT_EQ(text.text, "Frame:0000 Time:00H:00M:00S:0"); // 29 glyphs fit from x 5
        }
    }
    EXPECT_TRUE(frameLine);
    EXPECT_FALSE(lowerLeft.cornerAxes); // no corner left clear of the texts

    // Were it the current one, its frame rate would have no row left beside the frame line.
    for (const L::Text& text : L::Place(L::Box{0, 0, 240, 95}, currentViewportTexts()).texts)
    {
        EXPECT_NE(text.kind, L::FRAMES_PER_SECOND);
    }

    // The viewport to its right does not hold the frame line's point.
    const L::Layout lowerRight = L::Place(L::Box{240, 0, 480, 95}, texts);
    for (const L::Text& text : lowerRight.texts)
    {
        EXPECT_NE(text.kind, L::FRAME_LINE);
    }
}
