#pragma once
// An environment variable set for a scope's life.
#include <cstdlib>
#include <optional>
#include <string>

namespace tonpara_test {

// Sets a variable (or unsets it, given nullptr) for the scope's life, then
// puts back what was there.
class VariableScope {
public:
    VariableScope(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            saved_ = old;
        }
        set(value);
    }
    ~VariableScope() { set(saved_ ? saved_->c_str() : nullptr); }
    VariableScope(const VariableScope&) = delete;
    VariableScope& operator=(const VariableScope&) = delete;

    void set(const char* value) { value ? ::setenv(name_, value, 1) : ::unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> saved_;
};

} // namespace tonpara_test
