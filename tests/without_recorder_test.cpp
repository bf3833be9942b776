// A build without the recorder: --record is refused up front, with nothing written.
#include <gtest/gtest.h>

#include "run_retrace.hpp"
#include "temp_dir.hpp"

namespace retrace {
namespace {

TEST(WithoutRecorderTest, RecordIsRefusedInOneLineWithNothingRun) {
    testing::TempDir dir;
    const auto result = testing::run_retrace({"--headless", "--record", "run.mkv"}, dir.path());
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_EQ(result.err, "retrace: this build cannot record video (--record)\n");
    EXPECT_TRUE(result.out.empty()) << "no frame may run";
    EXPECT_EQ(dir.entries(), 0u);
}

}  // namespace
}  // namespace retrace
