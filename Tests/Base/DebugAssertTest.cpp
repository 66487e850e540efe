// Debug checks report a failed condition through the error handler as an assert and let the site go
// on; checks that hold report nothing. The check is the one debug builds make, whatever this build is.

#include "Common/Base/System/Debug/tqDebugAssert.h"

#include "Tests/Base/Support/tqRecordingError.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
TEST(DebugAssert, AFailedCheckIsReportedAsAnAssertAndTheSiteGoesOn)
{
    tqRecordingError errors;
    int evaluated = 0;
    TQ_DEBUG_ASSERT_CHECK(++evaluated == 1);
    EXPECT_TRUE(errors.m_reports.empty());

    const int size = 3;
    int reached = 0;
    TQ_DEBUG_ASSERT_CHECK(size < 2);
    reached = 1;
    EXPECT_EQ(reached, 1);
    EXPECT_EQ(evaluated, 1);
    ASSERT_EQ(errors.m_reports.size(), 1u);
    const tqRecordingError::Report& report = errors.m_reports[0];
    EXPECT_EQ(report.kind, int(tqError::MESSAGE_ASSERT));
    EXPECT_EQ(report.id, 0x5E1A0D01u);
    EXPECT_EQ(report.text, "Debug check failed: size < 2");
    EXPECT_NE(report.file.find("DebugAssertTest.cpp"), std::string::npos);
}
} // namespace
