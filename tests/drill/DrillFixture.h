#pragma once
// The drill tests' fixture over the shared port fakes, and the names of
// their parameterised cases.
#include "DrillProbe.h"
#include "drill/Drill.h"
#include "drill/KeyCells.h"
#include "support/FakePorts.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace drilltest {

using tonpara_test::CallLog;
using tonpara_test::colourName;
using tonpara_test::FakeRandom;
using tonpara_test::FakeSound;
using tonpara_test::FakeTimerError;
using tonpara_test::FakeWindow;

// Names a parameterised case after its row's `name`.
struct CaseName {
    template <class Row> std::string operator()(const ::testing::TestParamInfo<Row>& p) const {
        return p.param.name;
    }
};

// Names a case parameterised by a mode selector item.
struct ModeName {
    std::string operator()(const ::testing::TestParamInfo<int>& p) const {
        static constexpr const char* kNames[] = {"Standard", "TimeTrial", "WordProcessor"};
        return kNames[p.param];
    }
};

// The letter cell of a capital letter; throws for anything else.
const drill::KeyCell& letterCell(char letter);

// A drill right after its first activation, over a window that stands as the
// stored form leaves it, with the log emptied.
class DrillFixture : public ::testing::Test {
protected:
    DrillFixture();

    void keyDown(std::uint16_t code);
    void keyDown(char letter) { keyDown(static_cast<std::uint16_t>(letter)); }
    void keyUp() { drill_.FormKeyUp(); }
    void press(char letter) {
        keyDown(letter);
        keyUp();
    }
    void switchMode(int item);
    std::string shown(std::string_view control) const { return window_.shown(control); }

    static constexpr std::uint16_t kShift = 16;

    CallLog log_;
    FakeWindow window_{log_};
    FakeSound sound_{log_};
    FakeRandom random_{log_};
    drill::Drill drill_{window_, sound_, random_};
    DrillProbe probe_{drill_, window_, random_, log_};
};

} // namespace drilltest
