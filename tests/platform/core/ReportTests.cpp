/*
 * Checks the wording of reported problems and the filter that lets a repeated one through once. A
 * table of cases goes through Report::Missing or Report::Error and then Report::Warning, with
 * LogCapture collecting text and severity. The later tests use fixed texts and a ReportOnce, whose
 * return value tells whether the line was new.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "platform/core/Report.h"

namespace {

struct LineCase {
  const char* type;
  const char* object;  // null: no object
  const char* field;
  const char* problem;
  bool missing;  // Report::Missing, `problem` the consequence
  const char* line;
};

// GoogleTest finds this by argument lookup and prints the expected line for a failing case instead
// of the struct's raw bytes.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.line; }

class ReportLineTest : public ::testing::TestWithParam<LineCase> {
 protected:
  void SetUp() override { Engine::Reset(); }
  void TearDown() override { Engine::Reset(); }
};

TEST_P(ReportLineTest, NamesTheObjectAndTheFieldInOneForm) {
  const LineCase& c = GetParam();
  // Without an object the subject is the type alone, and the line loses its "on '...'" part:
  // "Physics: gravity must be finite".
  SceneObject* go = c.object ? SceneObject::Create(c.object) : nullptr;
  const Subject who{c.type, go};
  LogCapture log;
  if (c.missing)
    Report::Missing(who, c.field, c.problem);
  else
    Report::Error(who, c.field, c.problem);
  // Goes through the plain form even for a missing case, so its text lacks "is not set" there.
  // That is why the second line is compared with Report::Line and not with c.line.
  Report::Warning(who, c.field, c.problem);
  // Stops the test here if a line is absent, since the checks below index into the list.
  ASSERT_EQ(log.Lines().size(), 2u);
  EXPECT_TRUE(log.Lines()[0].error);
  EXPECT_EQ(log.Lines()[0].text, c.line);
  EXPECT_FALSE(log.Lines()[1].error);
  EXPECT_EQ(log.Lines()[1].text, Report::Line(who, c.field, c.problem));
}

// The empty strings are cases of their own: an empty field leaves no gap after the colon, and an
// empty consequence leaves no "; " behind "is not set". Tests are named by index because a type
// such as "Tweens::Update" holds characters a test name can't have.
INSTANTIATE_TEST_SUITE_P(
    Forms, ReportLineTest,
    ::testing::Values(
        LineCase{"Rigidbody", "crate", "mass", "must be above 0", false, "Rigidbody on 'crate': mass must be above 0"},
        LineCase{"GIFPlayer", "loader", "", "has no frames to show (sprites)", false,
                 "GIFPlayer on 'loader': has no frames to show (sprites)"},
        LineCase{"Physics", nullptr, "gravity", "must be finite", false, "Physics: gravity must be finite"},
        LineCase{"ChemicalBarrelTrigger", "container", "detector", "it counts nothing", true,
                 "ChemicalBarrelTrigger on 'container': detector is not set; it counts nothing"},
        LineCase{"LevelNumberText", "label", "levelText", "", true, "LevelNumberText on 'label': levelText is not set"},
        LineCase{"Tweens::Update", nullptr, "", "called from inside a tween callback; ignored", false,
                 "Tweens::Update: called from inside a tween callback; ignored"}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return "Form" + std::to_string(info.index); });

TEST(ReportTest, AFixedTextIsWrittenAsItStands) {
  LogCapture log;
  Report::Error("Duplicate instance AppTrackingTransparencyManagerWithFacebook");
  Report::Warning("--level is honoured only in development builds; playing the saved level");
  ASSERT_EQ(log.Lines().size(), 2u);
  EXPECT_EQ(log.Errors(), std::vector<std::string>{"Duplicate instance AppTrackingTransparencyManagerWithFacebook"});
  EXPECT_EQ(log.Messages(),
            std::vector<std::string>{"--level is honoured only in development builds; playing the saved level"});
}

TEST(ReportTest, OnceWritesEachLineOnceUntilForgotten) {
  LogCapture log;
  // Remembers finished lines, not the arguments they were made from, so a fixed text equal to a
  // composed one counts as a repeat.
  ReportOnce once;
  EXPECT_TRUE(once.Missing({"Truck"}, "groundDetector", "the hook cannot feel the ground"));
  EXPECT_FALSE(once.Missing({"Truck"}, "groundDetector", "the hook cannot feel the ground"));
  EXPECT_TRUE(once.Error({"Truck"}, "grappleJoints", "is empty"));  // another line
  EXPECT_FALSE(once.Error("Truck: grappleJoints is empty"));        // the same line
  EXPECT_TRUE(once.Warning("a warning"));
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{"Truck: groundDetector is not set; the hook cannot feel the ground",
                                                    "Truck: grappleJoints is empty"}));
  EXPECT_EQ(log.Messages(), std::vector<std::string>{"a warning"});

  // A topic stands for lines whose text changes (a file error's reason).
  EXPECT_TRUE(once.First("save"));
  EXPECT_FALSE(once.First("save"));
  once.Forget("save");
  EXPECT_TRUE(once.First("save"));
  // With no argument everything is forgotten, so the grappleJoints error may be written again.
  once.Forget();
  EXPECT_TRUE(once.Error("Truck: grappleJoints is empty"));
  // Two errors from before plus the one repeated after Forget(); refused repeats, the warning and
  // the topics add none.
  EXPECT_EQ(log.CountErrors(), 3);
}

}  // namespace
