/*
 * Saves and clears four locale variables, applies the test's values, and restores the saved state
 * on destruction. The environment belongs to the whole process, so overlapping scopes must end in
 * reverse order.
 */
#pragma once
#include <cstdlib>
#include <map>
#include <optional>
#include <string>

// Sets locale variables for one test and puts the old values back after it.
class ScopedEnv {
public:
    ScopedEnv(std::initializer_list<std::pair<const char*, const char*>> values) {
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* old = std::getenv(name);
            // Copied before unsetenv, which may invalidate the pointer; nullopt keeps "unset"
            // distinct from "set but empty".
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
            unsetenv(name);
        }
        for (auto [name, value] : values) Set(name, value);
    }
    ~ScopedEnv() {
        for (auto& [name, value] : saved_) Set(name.c_str(), value ? value->c_str() : nullptr);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

    static void Set(const char* name, const char* value) {
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};
