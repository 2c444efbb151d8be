// Processes of this user found through /proc, for tests that start programs
// which outlive the call that started them.
#pragma once

#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace test_processes {

// The processes running `program` (its full path, as argv[0]) whose
// environment holds `entry` ("NAME=value") exactly.
inline std::vector<pid_t> Running(const std::string& program, const std::string& entry) {
    std::vector<pid_t> found;
    std::error_code error;
    for (const auto& dir : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = dir.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream cmdline(dir.path() / "cmdline", std::ios::binary);
        std::string first;
        std::getline(cmdline, first, '\0');
        if (first != program) continue;
        std::ifstream environ(dir.path() / "environ", std::ios::binary);
        const std::string all((std::istreambuf_iterator<char>(environ)),
                              std::istreambuf_iterator<char>());
        size_t start = 0;
        while (start < all.size()) {
            size_t end = all.find('\0', start);
            if (end == std::string::npos) end = all.size();
            if (all.compare(start, end - start, entry) == 0) {
                found.push_back(static_cast<pid_t>(std::stol(name)));
                break;
            }
            start = end + 1;
        }
    }
    return found;
}

// How many run once at least one does (waiting at most ten seconds).
inline size_t CountOnceStarted(const std::string& program, const std::string& entry) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::vector<pid_t> found = Running(program, entry);
    while (found.empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        found = Running(program, entry);
    }
    return found.size();
}

// True once `pid` has ended all the way: gone, or a zombie (whose files,
// sockets among them, are closed; its command line empties earlier).
inline bool Ended(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("State:", 0) == 0)
            return line.find('Z') != std::string::npos || line.find('X') != std::string::npos;
    }
    return true;
}

// Ends them and waits (at most ten seconds) until they have ended. True
// when none is left.
inline bool EndAll(const std::string& program, const std::string& entry) {
    const std::vector<pid_t> pids = Running(program, entry);
    for (pid_t pid : pids) kill(pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (pid_t pid : pids) {
        while (!Ended(pid)) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    return Running(program, entry).empty();
}

}  // namespace test_processes
