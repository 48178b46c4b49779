#include "sample_machines.h"

#include <array>
#include <map>
#include <string>

#include "support/fake_system_queries.h"

namespace hmr {

namespace {

using testing::FakeSystemQueries;

struct Sample {
    UpgradeStatus status;
    FakeSystemQueries machine;
};

const std::array<Sample, 4>& samples() {
    static const std::array<Sample, 4> all{{
        {UpgradeStatus::eligible, FakeSystemQueries({{"ProductName", "Windows 10 Pro"},
                                                     {"EditionID", "Professional"},
                                                     {"DisplayVersion", "22H2"},
                                                     {"CurrentBuildNumber", "19045"},
                                                     {"UBR", "5487"},
                                                     {"CurrentVersion", "6.3"}})},
        {UpgradeStatus::up_to_date, FakeSystemQueries({{"ProductName", "Windows 10 Pro"},
                                                       {"EditionID", "Professional"},
                                                       {"DisplayVersion", "24H2"},
                                                       {"CurrentBuildNumber", "26100"},
                                                       {"UBR", "4061"},
                                                       {"CurrentVersion", "6.3"}})},
        {UpgradeStatus::special_path,
         FakeSystemQueries({{"ProductName", "Windows 10 IoT Enterprise"},
                            {"EditionID", "IoTEnterprise"},
                            {"DisplayVersion", "21H2"},
                            {"CurrentBuildNumber", "19044"},
                            {"UBR", "5131"},
                            {"CurrentVersion", "6.3"}})},
        {UpgradeStatus::not_supported, FakeSystemQueries({{"ProductName", "Windows 8.1 Pro"},
                                                          {"EditionID", "Professional"},
                                                          {"CurrentBuildNumber", "9600"},
                                                          {"UBR", "20778"},
                                                          {"CurrentVersion", "6.3"}})},
    }};
    return all;
}

}  // namespace

const SystemQueries* sample_machine(UpgradeStatus status) {
    for (const auto& sample : samples()) {
        if (sample.status == status) {
            return &sample.machine;
        }
    }
    return nullptr;
}

std::vector<UpgradeStatus> sample_statuses() {
    std::vector<UpgradeStatus> statuses;
    for (const auto& sample : samples()) {
        statuses.push_back(sample.status);
    }
    return statuses;
}

}  // namespace hmr
