// A build without the window: play in a window is refused up front, headless runs as ever.
#include <gtest/gtest.h>

#include "run_retrace.hpp"
#include "temp_dir.hpp"

namespace retrace {
namespace {

TEST(WithoutWindowTest, PlayIsRefusedInOneLineWithNothingRun) {
    testing::TempDir dir;
    const auto result = testing::run_retrace({"--shot", "1"}, dir.path());
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_EQ(result.err,
              "retrace: this build has no window; use --headless (with --shot or --record)\n");
    EXPECT_TRUE(result.out.empty()) << "no frame may run";
    EXPECT_EQ(dir.entries(), 0u);
}

TEST(WithoutWindowTest, HeadlessRunsStillPlayTheDemo) {
    const auto result = testing::run_retrace({"--headless", "--stats", "--key", "0:01"});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.out, "The audience is inhaling...Exhale!");
    EXPECT_EQ(result.err, "frames=0 polls=1 exit=0\n");
}

}  // namespace
}  // namespace retrace
