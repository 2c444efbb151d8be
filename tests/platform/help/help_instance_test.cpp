// Finding the one viewer of a help file: the private folder, its socket, and
// what is refused there (links, other users' folders and sockets, callers of
// other users).
#include "platform/help/help_instance.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

// A short private XDG_RUNTIME_DIR (socket addresses are short), put back
// afterwards.
class HelpInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/tumbla-help-test-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        runtime = name;
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        hadRuntime = old != nullptr;
        if (old) oldRuntime = old;
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
    void TearDown() override {
        if (hadRuntime) {
            setenv("XDG_RUNTIME_DIR", oldRuntime.c_str(), 1);
        } else {
            unsetenv("XDG_RUNTIME_DIR");
        }
        fs::remove_all(runtime);
    }
    std::string Folder() const { return (runtime / "tumbla").string(); }
    std::string SocketOf(const std::string& file) const { return HelpSocketPath(Folder(), file); }

    fs::path runtime;
    std::string oldRuntime;
    bool hadRuntime = false;
};

sockaddr_un AddressOf(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    return address;
}

int ListenAt(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const sockaddr_un address = AddressOf(path);
    if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd, 4) != 0) {
        return -1;
    }
    return fd;
}

// True when someone connected to the non-blocking `listener`.
bool SomeoneCalled(int listener) {
    const int caller = accept(listener, nullptr, nullptr);
    if (caller < 0) return false;
    close(caller);
    return true;
}

TEST_F(HelpInstanceTest, TheFirstClaimsTheNextAreForwardedUntilTheViewerIsGone) {
    int listener = -1;
    ASSERT_EQ(ForwardOrClaimHelp("/games/TUMBLA.HLP", &listener), HelpClaim::Claimed);
    ASSERT_GE(listener, 0);
    EXPECT_GT(listener, kHelpListenerDescriptor);
    EXPECT_EQ(fcntl(listener, F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
    struct stat info;
    ASSERT_EQ(lstat(Folder().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(lstat(SocketOf("/games/TUMBLA.HLP").c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));

    // Each later call is a request the viewer takes, for as long as it runs.
    const int stop = eventfd(0, EFD_CLOEXEC);
    for (int i = 0; i < 3; ++i) {
        int other = -1;
        EXPECT_EQ(ForwardOrClaimHelp("/games/TUMBLA.HLP", &other), HelpClaim::Forwarded);
        EXPECT_EQ(other, -1);
        EXPECT_EQ(AcceptHelpRequest(listener, stop), HelpRequest::Contents);
    }
    // Another file has a viewer of its own.
    int other = -1;
    EXPECT_EQ(ForwardOrClaimHelp("/games/OTHER.HLP", &other), HelpClaim::Claimed);
    close(other);

    // The viewer ended: its socket is left behind, dead, and taken over.
    close(listener);
    ASSERT_EQ(ForwardOrClaimHelp("/games/TUMBLA.HLP", &listener), HelpClaim::Claimed);
    close(listener);
    close(stop);
}

TEST_F(HelpInstanceTest, TheViewerStopsWaitingWhenToldAndIgnoresWhatIsNoRequest) {
    int listener = -1;
    ASSERT_EQ(ForwardOrClaimHelp("/games/TUMBLA.HLP", &listener), HelpClaim::Claimed);
    const int stop = eventfd(0, EFD_CLOEXEC);

    const int caller = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = AddressOf(SocketOf("/games/TUMBLA.HLP"));
    ASSERT_EQ(connect(caller, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(write(caller, "delete everything\n", 18), 18);
    EXPECT_EQ(AcceptHelpRequest(listener, stop), HelpRequest::Ignored);
    close(caller);

    const uint64_t one = 1;
    ASSERT_EQ(write(stop, &one, sizeof one), static_cast<ssize_t>(sizeof one));
    EXPECT_EQ(AcceptHelpRequest(listener, stop), HelpRequest::Stopped);
    close(stop);
    close(listener);
}

TEST_F(HelpInstanceTest, APlantedLinkIsNeitherFollowedNorConnectedTo) {
    // Where the socket should be, a link to somebody's listening socket.
    const fs::path elsewhere = runtime / "elsewhere";
    fs::create_directories(Folder());
    chmod(Folder().c_str(), 0700);
    fs::create_directories(elsewhere);
    const int decoy = ListenAt((elsewhere / "decoy").string());
    ASSERT_GE(decoy, 0);
    const std::string socketPath = SocketOf("/games/TUMBLA.HLP");
    ASSERT_EQ(symlink((elsewhere / "decoy").c_str(), socketPath.c_str()), 0);

    int listener = -1;
    EXPECT_EQ(ForwardOrClaimHelp("/games/TUMBLA.HLP", &listener), HelpClaim::Claimed);
    EXPECT_FALSE(SomeoneCalled(decoy));
    struct stat info;
    ASSERT_EQ(lstat(socketPath.c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode)) << "the link was not replaced";
    EXPECT_TRUE(fs::exists(elsewhere / "decoy")) << "the link's target was removed";
    close(listener);

    // The private folder itself a link to another folder: not used at all.
    fs::remove_all(Folder());
    ASSERT_EQ(symlink(elsewhere.c_str(), Folder().c_str()), 0);
    EXPECT_EQ(HelpInstanceFolder(), "");
    EXPECT_EQ(ForwardOrClaimHelp("/games/TUMBLA.HLP", &listener), HelpClaim::Unavailable);
    EXPECT_FALSE(SomeoneCalled(decoy));
    EXPECT_EQ(fs::directory_iterator(elsewhere)->path().filename(), "decoy");
    close(decoy);
}

TEST_F(HelpInstanceTest, AFolderOpenToOthersIsNotUsed) {
    fs::create_directories(Folder());
    chmod(Folder().c_str(), 0755);
    EXPECT_EQ(HelpInstanceFolder(), "");
    int listener = -1;
    EXPECT_EQ(ForwardOrClaimHelp("/games/TUMBLA.HLP", &listener), HelpClaim::Unavailable);
    EXPECT_EQ(listener, -1);
    chmod(Folder().c_str(), 0700);
    EXPECT_EQ(HelpInstanceFolder(), Folder());
}

// What only root can set up: things owned by someone else.
TEST_F(HelpInstanceTest, AnotherUsersFolderSocketOrCallerIsRefused) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to make things another user owns";
    fs::create_directories(Folder());
    chmod(Folder().c_str(), 0700);

    // A listening socket at the right place, but another user's.
    const std::string socketPath = SocketOf("/games/TUMBLA.HLP");
    const int foreign = ListenAt(socketPath);
    ASSERT_GE(foreign, 0);
    ASSERT_EQ(chown(socketPath.c_str(), kNobody, kNobody), 0);
    int listener = -1;
    EXPECT_EQ(ForwardOrClaimHelp("/games/TUMBLA.HLP", &listener), HelpClaim::Claimed);
    EXPECT_FALSE(SomeoneCalled(foreign));
    close(foreign);

    close(listener);

    // The private folder owned by another user: not used.
    ASSERT_EQ(chown(Folder().c_str(), kNobody, kNobody), 0);
    EXPECT_EQ(HelpInstanceFolder(), "");

    // A caller of another user that reaches a listener (here one anybody
    // can get at) is not heard.
    char name[] = "/tmp/tumbla-help-open-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    const fs::path open = name;
    chmod(open.c_str(), 0777);
    const int exposed = ListenAt((open / "socket").string());
    ASSERT_GE(exposed, 0);
    chmod((open / "socket").c_str(), 0777);
    const pid_t child = fork();
    if (child == 0) {
        if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(2);
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        const sockaddr_un address = AddressOf((open / "socket").string());
        if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
            _exit(3);
        _exit(write(fd, "contents\n", 9) == 9 ? 0 : 4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const int stop = eventfd(0, EFD_CLOEXEC);
    EXPECT_EQ(AcceptHelpRequest(exposed, stop), HelpRequest::Ignored);
    close(exposed);
    close(stop);
    fs::remove_all(open);
}

TEST_F(HelpInstanceTest, SocketNamesFollowTheFileAndStayShort) {
    const std::string a = HelpSocketPath("/run/user/1000/tumbla", "/usr/share/tumbla/TUMBLA.HLP");
    const std::string b = HelpSocketPath("/run/user/1000/tumbla", "/home/me/TUMBLA.HLP");
    EXPECT_EQ(a.rfind("/run/user/1000/tumbla/help-", 0), 0u) << a;
    EXPECT_NE(a, b);
    EXPECT_EQ(a, HelpSocketPath("/run/user/1000/tumbla", "/usr/share/tumbla/TUMBLA.HLP"));
    // Too long for a socket address: no socket.
    EXPECT_EQ(HelpSocketPath("/" + std::string(120, 'x'), "/TUMBLA.HLP"), "");
}

TEST_F(HelpInstanceTest, TheCanonicalPathResolvesLinksAndTheViewersFolder) {
    const fs::path games = runtime / "games";
    fs::create_directories(games / "bin");
    { std::ofstream(games / "bin" / "TUMBLA.HLP") << "@topic index Index\n"; }
    fs::create_directory_symlink(games, runtime / "link");
    const std::string real = fs::canonical(games / "bin" / "TUMBLA.HLP").string();
    EXPECT_EQ(CanonicalHelpPath("TUMBLA.HLP", (runtime / "link" / "bin").string()), real);
    EXPECT_EQ(CanonicalHelpPath((runtime / "link" / "bin" / "TUMBLA.HLP").string(), ""), real);
    // A file that is nowhere: its absolute name.
    EXPECT_EQ(CanonicalHelpPath("/nowhere/X.HLP", ""), "/nowhere/X.HLP");
    EXPECT_EQ(CanonicalHelpPath("X.HLP", ""), (fs::current_path() / "X.HLP").string());
}

}  // namespace
