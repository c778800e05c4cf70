#pragma once

#include <string>
#include <vector>

// Starts the desktop's own programs (the mail program through xdg-email) with an argument list,
// never through a shell, so that no file name can change what runs. Tests put a fake in its
// place.
class IDesktopLauncher
{
public:
    virtual ~IDesktopLauncher() = default;
    // Empty when the program started (and did not fail at once), else why not, for the user.
    virtual std::string Run(const std::vector<std::string>& argv) = 0;
};

// posix_spawnp with the argument list. A program that ends within a moment is judged by its exit
// status (the xdg-utils codes); one that keeps running has started and is reaped later.
class CSpawnLauncher : public IDesktopLauncher
{
public:
    ~CSpawnLauncher() override;
    std::string Run(const std::vector<std::string>& argv) override;

private:
    void ReapFinished();
    std::vector<int> m_running;
};

// The reason an xdg-utils program gives by its exit status.
std::string DesktopToolFailure(const std::string& program, int exitStatus);
