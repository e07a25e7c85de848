#pragma once
// The fixture of the tests that talk to a real ibus-daemon: the one the
// harness started for this test program (support/HarnessIBus.h). Run
// outside the harness, every such test is skipped with one message, which
// CTest reads as the program's skip.
#include "support/HarnessIBus.h"

#include <gtest/gtest.h>
#include <optional>

class LiveIBus : public ::testing::Test {
protected:
    void SetUp() override {
        ibus_ = tonpara_test::HarnessIBus::fromEnvironment();
        if (!ibus_) {
            GTEST_SKIP() << "no IBus: run under `python3 tests/harness serve --ibus`";
        }
    }

    const tonpara_test::HarnessIBus& ibus() const { return *ibus_; }

private:
    std::optional<tonpara_test::HarnessIBus> ibus_;
};
