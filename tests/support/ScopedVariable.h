#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <optional>
#include <string>

// Sets (or, with no value, removes) an environment variable for the lifetime of the object.
class ScopedVariable
{
public:
    ScopedVariable (const char* variableName, std::optional<std::string> value) : name (variableName)
    {
        if (const char* old = std::getenv (name))
            saved = std::string (old);
        if (value)
            setenv (name, value->c_str(), 1);
        else
            unsetenv (name);
    }

    ~ScopedVariable()
    {
        if (saved)
            setenv (name, saved->c_str(), 1);
        else
            unsetenv (name);
    }

private:
    const char* name;
    std::optional<std::string> saved;
};
