// The running-count rule shared by the window's log and the command line's verbose output.
#include <gtest/gtest.h>

#include "CountLine.h"

namespace kestrune {
namespace {

// Two log lines and whether SameCountLine should take them as the same line with only its numbers
// changed.
struct CountCase {
    std::string_view a, b;
    bool same;
};

class CountLine : public ::testing::TestWithParam<CountCase> {};

TEST_P(CountLine, SameButForNumbers)
{
    EXPECT_EQ(SameCountLine(GetParam().a, GetParam().b), GetParam().same);
    // Both orders are checked, so the rule must be symmetric.
    EXPECT_EQ(SameCountLine(GetParam().b, GetParam().a), GetParam().same);
}

// Numbers may change in value and in length, but all other text must match exactly; lines without
// any number, even identical ones, and empty lines never count as the same, while "7" and "8" do.
INSTANTIATE_TEST_SUITE_P(Common, CountLine,
                         ::testing::Values(CountCase{"Total: 4096.", "Total: 8192.", true},
                                           CountCase{"Total: 4096.", "Total: 40960.", true}, CountCase{"Total: 1.", "Total: 1.", true},
                                           CountCase{"a 1 b 2", "a 30 b 40", true}, CountCase{"Total: 1.", "Total 1.", false},
                                           CountCase{"Read: 1.", "Written: 1.", false}, CountCase{"Working ...", "Working ...", false},
                                           CountCase{"Size 10", "Size", false}, CountCase{"", "", false}, CountCase{"7", "8", true}));

}  // namespace
}  // namespace kestrune
