/*
 * Pins the ping names to their numbers with the status as a direct index, so a missing row would
 * shift the names after it.
 */
#include "model/PingStatusNames.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

TEST(PingStatusNames, NamesByStatusWithoutGaps)
{
    const std::pair<PingStatus, std::string> cases[] = {
        {0, "None"}, {1, "Echoed"}, {4, "Timed Out"}, {5, "Failed"}, {8, "Not Enough Data Recieved"},
    };
    for (const auto& [status, name] : cases)
        EXPECT_EQ(kPingStatusNames[status], name) << status;
    // Statuses above 8 have no row.
    EXPECT_EQ(std::size(kPingStatusNames), 9u);
    // A set drops repeats, so a name used twice would make it too small.
    std::set<std::string> distinct(std::begin(kPingStatusNames), std::end(kPingStatusNames));
    EXPECT_EQ(distinct.size(), kPingStatusCount);
}
