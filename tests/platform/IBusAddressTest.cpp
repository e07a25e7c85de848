// Where IBus clients find the daemon's bus: the address file's text, and
// the file's name for the display.
#include "platform/inputmethod/IBusAddress.h"
#include "support/VariableScope.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>

using tonpara_test::VariableScope;

namespace {

// The machine id as D-Bus itself tells it, which IBus names its files by.
std::string dbusMachineId() {
    std::string id;
    if (std::FILE* pipe = ::popen("dbus-uuidgen --get 2>/dev/null", "r")) {
        char buffer[128] = {};
        if (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
            id = buffer;
        }
        ::pclose(pipe);
    }
    return id.substr(0, id.find('\n'));
}

} // namespace

TEST(IBusAddress, ReadsTheAddressLineOfTheFile) {
    const std::string address = "unix:abstract=/tmp/dbus-x,guid=0123";
    EXPECT_EQ(platform::addressFromFile("# comment\nIBUS_ADDRESS=" + address +
                                        "\nIBUS_DAEMON_PID=42\n"),
              address);
    EXPECT_EQ(platform::addressFromFile("IBUS_ADDRESS=" + address + "\r\n"), address);
    EXPECT_EQ(platform::addressFromFile("IBUS_DAEMON_PID=42\n"), std::nullopt);
    EXPECT_EQ(platform::addressFromFile("IBUS_ADDRESS=\n"), std::nullopt);
    EXPECT_EQ(platform::addressFromFile("# IBUS_ADDRESS=" + address), std::nullopt);
    EXPECT_EQ(platform::addressFromFile(""), std::nullopt);
}

// The file name follows the display: host, number, no screen; Wayland's
// display comes first.
TEST(IBusAddress, NamesTheFileAfterTheDisplay) {
    const std::string machine = dbusMachineId();
    if (machine.empty()) {
        GTEST_SKIP() << "dbus-uuidgen is not installed";
    }
    VariableScope display("DISPLAY", nullptr);
    VariableScope wayland("WAYLAND_DISPLAY", nullptr);
    const VariableScope file("IBUS_ADDRESS_FILE", nullptr);
    const VariableScope config("XDG_CONFIG_HOME", "/cfg");
    const struct {
        const char* display;
        const char* wayland;
        const char* expected; // after the folder and the machine id; nullptr: no file
    } rows[] = {
        {":1", nullptr, "-unix-1"},
        {":12.0", nullptr, "-unix-12"},
        {"box:3.1", nullptr, "-box-3"},
        {":1", "wayland-0", "-unix-wayland-0"},
        {"no-colon", nullptr, nullptr},
        {nullptr, nullptr, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.display ? row.display : "no display");
        display.set(row.display);
        wayland.set(row.wayland);
        const std::string name = platform::ibusAddressFile();
        EXPECT_EQ(name, row.expected ? "/cfg/ibus/bus/" + machine + row.expected : "");
    }
}

// The configuration folder by the XDG rules, as ibus-daemon writes there:
// XDG_CONFIG_HOME when it is an absolute path, else under HOME; and IBUS_ADDRESS_FILE names the file
// outright.
TEST(IBusAddress, FindsTheConfigurationFolderAsIBusDoes) {
    const VariableScope display("DISPLAY", ":1");
    const VariableScope wayland("WAYLAND_DISPLAY", nullptr);
    VariableScope file("IBUS_ADDRESS_FILE", nullptr);
    VariableScope config("XDG_CONFIG_HOME", "relative/config");
    const VariableScope home("HOME", "/home/learner");
    EXPECT_EQ(platform::ibusAddressFile().rfind("/home/learner/.config/ibus/bus/", 0), 0u)
        << platform::ibusAddressFile();
    config.set(nullptr);
    EXPECT_EQ(platform::ibusAddressFile().rfind("/home/learner/.config/ibus/bus/", 0), 0u);
    file.set("/elsewhere/address");
    EXPECT_EQ(platform::ibusAddressFile(), "/elsewhere/address");
}

// IBUS_ADDRESS comes before any file; without it the file's line counts.
TEST(IBusAddress, TakesTheVariableBeforeTheFile) {
    const std::string fileName = ::testing::TempDir() + "ibus-address-test";
    {
        std::FILE* out = std::fopen(fileName.c_str(), "w");
        ASSERT_NE(out, nullptr);
        std::fputs("IBUS_ADDRESS=unix:path=/from/file\nIBUS_DAEMON_PID=7\n", out);
        std::fclose(out);
    }
    const VariableScope file("IBUS_ADDRESS_FILE", fileName.c_str());
    VariableScope variable("IBUS_ADDRESS", "unix:path=/from/variable");
    EXPECT_EQ(platform::ibusAddress(), "unix:path=/from/variable");
    variable.set(nullptr);
    EXPECT_EQ(platform::ibusAddress(), "unix:path=/from/file");
    std::remove(fileName.c_str());
    EXPECT_EQ(platform::ibusAddress(), std::nullopt);
}
