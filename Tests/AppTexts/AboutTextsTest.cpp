// The About box's renderer and version lines.

#include <gtest/gtest.h>

#include <cstring>

#include "App/Texts/tqAboutTexts.h"

// The first flag alone decides for OpenGL, whatever the second one holds; only when it is false
// does the second choose between Direct3D 9 and 8.1.
TEST(AboutTexts, RendererLineNamesTheBackEndInUse)
{
    EXPECT_EQ(tqAboutTexts::RendererText(true, false), "Renderer: OpenGL 1.2");
    EXPECT_EQ(tqAboutTexts::RendererText(true, true), "Renderer: OpenGL 1.2");
    EXPECT_EQ(tqAboutTexts::RendererText(false, true), "Renderer: Direct3D 9");
    EXPECT_EQ(tqAboutTexts::RendererText(false, false), "Renderer: Direct3D 8.1");
}

TEST(AboutTexts, VersionLineCarriesProtocolAndBothBuildDates)
{
    EXPECT_EQ(tqAboutTexts::VersionText(4510, 2300, "Dec 19 2026", "Feb 16 2009"),
              "protocol 4510 (min tot. compatible:2300) Built:Dec 19 2026\n, client DLL on Feb 16 2009.");
    // A protocol of 0 selects the internal build wording, and the minimum of 2300 then appears
    // nowhere in the text.
    EXPECT_EQ(tqAboutTexts::VersionText(0, 2300, "Dec 19 2026", "Feb 16 2009"),
              "** Internal build **\nThis executable was built on Dec 19 2026, client DLL on Feb 16 2009.");
    // "Mmm dd yyyy".
    const char* date = tqAboutTexts::ProgramBuildDate();
    // An ASSERT, so that a shorter date ends the test before index 6 is read.
    ASSERT_EQ(std::strlen(date), 11u);
    EXPECT_EQ(date[3], ' ');
    EXPECT_EQ(date[6], ' ');
}
