#pragma once

#include <string>

// What the good test module hands back as its root.
struct TestRoot {
    virtual ~TestRoot() = default;
    virtual std::string hello() const = 0;
};
