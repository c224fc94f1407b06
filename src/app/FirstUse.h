#pragma once

// A process-wide object made the first time it is used, never before main: its
// constructor may read the environment and the disk, which tests and the
// command-line companion set up first. Constant-initialised itself.
template <typename T>
class FirstUse {
public:
    constexpr FirstUse() = default;
    FirstUse(const FirstUse&) = delete;
    FirstUse& operator=(const FirstUse&) = delete;

    T& operator*() const { return Instance(); }
    T* operator->() const { return &Instance(); }

private:
    static T& Instance()
    {
        static T instance;
        return instance;
    }
};
