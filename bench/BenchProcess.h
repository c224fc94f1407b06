#pragma once
// The environment of a program a bench starts: offscreen, with its home, settings,
// data, cache and run-time folders in the bench's scratch folder, and the caller's PATH.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

inline std::vector<std::string> PrivateEnvironment(const std::filesystem::path& scratch)
{
    std::vector<std::string> env = {
        "QT_QPA_PLATFORM=offscreen",
        "HOME=" + scratch.string(),
        "XDG_CONFIG_HOME=" + (scratch / "config").string(),
        "XDG_DATA_HOME=" + (scratch / "data").string(),
        "XDG_CACHE_HOME=" + (scratch / "cache").string(),
        "XDG_RUNTIME_DIR=" + scratch.string(),
    };
    if (const char* path = std::getenv("PATH"))
        env.push_back(std::string("PATH=") + path);
    return env;
}

// The strings as exec takes them, ended by a null; they point into `strings`.
inline std::vector<char*> NullEnded(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (std::string& entry : strings)
        pointers.push_back(entry.data());
    pointers.push_back(nullptr);
    return pointers;
}

// A fresh scratch folder for the programs' settings and files; empty when none could be made.
inline std::filesystem::path MakeScratchFolder()
{
    char scratchTemplate[] = "/tmp/zelvio-bench-XXXXXX";
    return mkdtemp(scratchTemplate) ? std::filesystem::path(scratchTemplate) : std::filesystem::path();
}
