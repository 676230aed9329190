#pragma once

#include <string>
#include <vector>

namespace kiv::testing {

// For the tests that play another user's part: run as root, they do it directly; run as a user
// who is not root, through `sudo -n`, which never asks for a password. Where neither is at hand
// the test is skipped with a reason, which is also added to the file $KIV_SKIP_LOG names, for
// scripts/test.sh to count at the end of its run.

// Why root is out of reach for `what`, the thing the test needs it for; "" when it is not. A
// reason is logged for the running test: skip it with GTEST_SKIP() << reason.
std::string RootMissingFor(const std::string& what);

// Runs the command (its words) as root and waits for it; true when it succeeded.
bool RunAsRoot(const std::vector<std::string>& command);

}  // namespace kiv::testing
