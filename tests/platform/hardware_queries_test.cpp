#include "platform/native_queries.h"

#include <gtest/gtest.h>

namespace hmr {
namespace {

#ifdef _WIN32
// Facts every Windows machine has; its TPM and firmware vary, so tests/wine checks the values
// Wine gives for those.
TEST(NativeHardwareQueries, WindowsAnswersWithPlausibleFacts) {
    const HardwareQueries& hardware = native_hardware_queries();
    EXPECT_TRUE(hardware.available());
    EXPECT_GE(hardware.logical_processors(), 1U);
    const auto memory = hardware.installed_memory_bytes();
    ASSERT_TRUE(memory);
    EXPECT_GE(*memory, std::uint64_t{256} << 20);
    const auto drive = hardware.system_drive_bytes();
    ASSERT_TRUE(drive);
    EXPECT_GE(*drive, std::uint64_t{1} << 30);
#if defined(__x86_64__) || defined(_M_X64)
    EXPECT_TRUE(hardware.instructions());
#endif
}
#else
TEST(NativeHardwareQueries, OffWindowsNothingIsAsked) {
    const HardwareQueries& hardware = native_hardware_queries();
    EXPECT_FALSE(hardware.available());
    EXPECT_EQ(hardware.tpm().presence, TpmPresence::unknown);
    EXPECT_EQ(hardware.logical_processors(), 0U);
    EXPECT_FALSE(hardware.installed_memory_bytes());
    EXPECT_FALSE(hardware.system_drive_bytes());
}
#endif

}  // namespace
}  // namespace hmr
