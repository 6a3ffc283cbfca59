// The test programs' main. It runs the tests as GoogleTest's own main does, except that a run in
// which every test was skipped ends with the code ctest reports as skipped (77), so a group of
// tests run in one process shows as skipped only when nothing in it ran.

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    const auto& run = *testing::UnitTest::GetInstance();
    constexpr int allSkipped = 77;
    if (result == 0 && run.skipped_test_count() > 0 && run.successful_test_count() == 0)
        return allSkipped;
    return result;
}
