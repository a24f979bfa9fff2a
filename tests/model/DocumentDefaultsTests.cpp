/*
 * Sets the document's path defaults first, then checks that a BezierPath made afterwards has them
 * without further setup.
 */
#include "model/DocumentDefaults.h"
#include "platform/BezierPath.h"

#include <gtest/gtest.h>

TEST(DocumentDefaults, NewPathsFillEvenOddWithRoundCapsAndJoins) {
    setDocumentPathDefaults();
    BezierPath path;
    EXPECT_EQ(path.windingRule(), WindingRule::EvenOdd);
    EXPECT_EQ(path.lineCapStyle(), LineCapStyle::Round);
    EXPECT_EQ(path.lineJoinStyle(), LineJoinStyle::Round);
}
