#include "platform/help/help_instance.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/help/help_paths.h"

namespace {

constexpr char kRequest[] = "contents\n";
constexpr int kBacklog = 16;

// A folder that is really ours: not a link, owned by us, closed to others.
bool IsPrivateFolder(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == geteuid() && (info.st_mode & 077) == 0;
}

// Makes `path` as a private folder, or finds it so; empty otherwise.
std::string PrivateFolder(const std::string& path) {
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return std::string();
    return IsPrivateFolder(path) ? path : std::string();
}

// 64-bit FNV-1a: short, stable names for long paths.
uint64_t Hash(const std::string& text) {
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

bool Address(const std::string& path, sockaddr_un* address) {
    std::memset(address, 0, sizeof *address);
    address->sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address->sun_path) return false;
    std::memcpy(address->sun_path, path.c_str(), path.size());
    return true;
}

// Held while one process looks for the viewer and, finding none, takes its
// place: two games asking at once start one viewer between them.
class FolderLock {
public:
    explicit FolderLock(const std::string& path)
        : fd_(open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600)) {
        if (fd_ >= 0 && flock(fd_, LOCK_EX) != 0) {
            close(fd_);
            fd_ = -1;
        }
    }
    ~FolderLock() {
        if (fd_ >= 0) close(fd_);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool Held() const { return fd_ >= 0; }

private:
    int fd_;
};

enum class Contact { Told, Nobody };

// Tells the viewer listening at `path`, if any, to come forward. Only a
// socket of our own is connected to, never what a link points at.
Contact TellViewer(const std::string& path, const sockaddr_un& address) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode) || info.st_uid != geteuid())
        return Contact::Nobody;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return Contact::Nobody;
    Contact contact = Contact::Nobody;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        // Queued until the viewer takes it, even while it is still starting.
        send(fd, kRequest, sizeof kRequest - 1, MSG_NOSIGNAL);
        contact = Contact::Told;
    } else if (errno == EAGAIN) {
        // Its queue is full of requests like ours: it is there, and busy.
        contact = Contact::Told;
    }
    close(fd);
    return contact;
}

int Listen(const std::string& path, const sockaddr_un& address) {
    // Whatever is left there (a viewer's socket after it ended, or anything
    // else) goes; unlink removes a link itself, never its target.
    if (unlink(path.c_str()) != 0 && errno != ENOENT) return -1;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && fd <= kHelpListenerDescriptor) {
        // Kept above the descriptor a viewer receives it on, so handing it
        // over makes a real copy (without close-on-exec).
        const int moved = fcntl(fd, F_DUPFD_CLOEXEC, kHelpListenerDescriptor + 1);
        close(fd);
        fd = moved;
    }
    if (fd < 0) return -1;
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd, kBacklog) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool ReadRequest(int fd) {
    char buffer[sizeof kRequest];
    size_t have = 0;
    while (have < sizeof buffer - 1) {
        pollfd waiting{fd, POLLIN, 0};
        // A caller that says nothing is not waited for long.
        if (poll(&waiting, 1, 1000) <= 0) return false;
        const ssize_t n = recv(fd, buffer + have, sizeof buffer - 1 - have, 0);
        if (n <= 0) return false;
        have += static_cast<size_t>(n);
    }
    return std::memcmp(buffer, kRequest, sizeof kRequest - 1) == 0;
}

}  // namespace

std::string HelpInstanceFolder() {
    // Only a runtime folder that is no folder of ours falls back to /tmp:
    // trouble inside ours (a planted link) means no folder at all.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/' && IsPrivateFolder(runtime))
        return PrivateFolder(std::string(runtime) + "/tumbla");
    return PrivateFolder("/tmp/tumbla-" + std::to_string(geteuid()));
}

std::string HelpSocketPath(const std::string& folder, const std::string& canonicalPath) {
    char name[32];
    std::snprintf(name, sizeof name, "/help-%016llx",
                  static_cast<unsigned long long>(Hash(canonicalPath)));
    std::string path = folder + name;
    sockaddr_un address;
    return Address(path, &address) ? path : std::string();
}

std::string CanonicalHelpPath(const std::string& name, const std::string& viewerFolder) {
    const std::string found = FindHelpFile(name, viewerFolder);
    if (!found.empty()) {
        char resolved[PATH_MAX];
        if (realpath(found.c_str(), resolved)) return resolved;
    }
    if (!name.empty() && name.front() == '/') return name;
    char here[PATH_MAX];
    if (!getcwd(here, sizeof here)) return name;
    return std::string(here) + "/" + name;
}

HelpClaim ForwardOrClaimHelp(const std::string& canonicalPath, int* listener) {
    *listener = -1;
    const std::string folder = HelpInstanceFolder();
    if (folder.empty()) return HelpClaim::Unavailable;
    const std::string path = HelpSocketPath(folder, canonicalPath);
    sockaddr_un address;
    if (!Address(path, &address)) return HelpClaim::Unavailable;
    FolderLock lock(path + ".lock");
    if (!lock.Held()) return HelpClaim::Unavailable;
    if (TellViewer(path, address) == Contact::Told) return HelpClaim::Forwarded;
    *listener = Listen(path, address);
    return *listener >= 0 ? HelpClaim::Claimed : HelpClaim::Unavailable;
}

int InheritedHelpListener(const std::string& canonicalPath) {
    const int fd = kHelpListenerDescriptor;
    if (fcntl(fd, F_GETFD) < 0) return -1;
    int listening = 0;
    socklen_t size = sizeof listening;
    sockaddr_un bound;
    socklen_t boundSize = sizeof bound;
    std::memset(&bound, 0, sizeof bound);
    const bool socketThere =
        getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) == 0 && listening &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &boundSize) == 0 &&
        bound.sun_family == AF_UNIX;
    const std::string folder = HelpInstanceFolder();
    const std::string expected = folder.empty() ? std::string() : HelpSocketPath(folder, canonicalPath);
    if (socketThere && !expected.empty() &&
        std::strncmp(bound.sun_path, expected.c_str(), sizeof bound.sun_path) == 0) {
        fcntl(fd, F_SETFD, FD_CLOEXEC);
        return fd;
    }
    // Not ours to keep: a stray listener would queue requests nobody takes.
    if (socketThere) close(fd);
    return -1;
}

HelpRequest AcceptHelpRequest(int listener, int stop) {
    for (;;) {
        pollfd waiting[2] = {{listener, POLLIN, 0}, {stop, POLLIN, 0}};
        if (poll(waiting, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return HelpRequest::Stopped;
        }
        if (waiting[1].revents) return HelpRequest::Stopped;
        if (waiting[0].revents & (POLLERR | POLLNVAL)) return HelpRequest::Stopped;
        if (!(waiting[0].revents & POLLIN)) continue;
        const int caller = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (caller < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == ECONNABORTED) continue;
            return HelpRequest::Stopped;
        }
        ucred credentials{};
        socklen_t size = sizeof credentials;
        const bool ours =
            getsockopt(caller, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
            credentials.uid == geteuid();
        const bool asked = ours && ReadRequest(caller);
        close(caller);
        return asked ? HelpRequest::Contents : HelpRequest::Ignored;
    }
}
