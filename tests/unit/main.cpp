/*
 * Calls IsolateUserFiles before any test body can run.
 */
#include "support/TempDir.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    stovix::test::IsolateUserFiles();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
