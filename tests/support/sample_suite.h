// The sample catalogue (BURNMARK_SAMPLE_DIR) for the tests of a suite: the
// suite lays one copy of it when it starts, and each test's folder copies
// from it what a test may change (the catalogue, the device and option files
// and the settings), and links to it for the splash and logo pictures, which
// make up most of the sample and which nothing writes.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/temp_dir.h"

namespace burnmark::testing {

class SampleSuite : public ::testing::Test {
public:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

    // Lays the sample into the folder `dir` (ending in '/'); the suite's copy
    // is laid first when the suite has none yet.
    static void LaySample(const std::string& dir);

private:
    static std::unique_ptr<TempDir>& SuiteCopy();
};

}  // namespace burnmark::testing
