#pragma once
// What a test or benchmark asks of the harness it runs under
// (`python3 tests/harness serve -- COMMAND`, see tests/harness/serve.py): the
// harness starts the servers, hands their addresses over in the standard
// variables (PULSE_SERVER, DBUS_SESSION_BUS_ADDRESS, DISPLAY), and carries
// out what the test must provoke in them, one request a connection over
// the socket named in TONPARA_HARNESS.
#include <stdexcept>
#include <string>

namespace tonpara_test {

class Harness {
public:
    // A program the request needs and this machine lacks: the test skips.
    struct ProgramMissing : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    // Whether this process runs under the harness.
    static bool present();

    // What a test that needs the harness says when it skips without it.
    static std::string absence();

    // Sends one request; returns what follows "ok" in the answer. Throws
    // ProgramMissing, or std::runtime_error when the request failed.
    static std::string ask(const std::string& request);
};

} // namespace tonpara_test
