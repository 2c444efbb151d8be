// One viewer per help file and user. The viewer showing a help file listens
// on a Unix socket in a folder only the user can enter, named after a hash
// of the file's canonical path; whoever wants that file shown asks there
// first and starts a viewer only when nobody answers.
//
// The folder is $XDG_RUNTIME_DIR/tumbla when XDG_RUNTIME_DIR is the user's
// own private folder, else /tmp/tumbla-UID (UID the effective user's id). It is used only when it is a
// real folder (not a link), owned by the user and closed to everyone else;
// an entry in it that is not the user's own socket is never connected to.
// A viewer accepts requests only from processes of its own user.
#pragma once

#include <string>

// The private folder, created when missing; empty when it cannot be had
// safely.
std::string HelpInstanceFolder();

// Where the viewer of the help file at `canonicalPath` listens, inside
// `folder`; empty when the path would not fit a socket address.
std::string HelpSocketPath(const std::string& folder, const std::string& canonicalPath);

// The file a viewer started with `name` shows, canonical (links resolved),
// as the viewer in viewerFolder finds it; the absolute form of `name` when
// there is no such file, so that a missing file also has one viewer.
std::string CanonicalHelpPath(const std::string& name, const std::string& viewerFolder);

enum class HelpClaim {
    Forwarded,    // a running viewer was asked to show its contents
    Claimed,      // nobody listens: *listener is bound for the viewer to start
    Unavailable,  // no safe place to meet: start a viewer on its own
};

// Asks the viewer of `canonicalPath` to come forward at its contents, or,
// when none is running, binds its socket and hands it over in *listener
// (close-on-exec; the caller passes it on or closes it).
HelpClaim ForwardOrClaimHelp(const std::string& canonicalPath, int* listener);

// The descriptor a viewer started by ForwardOrClaimHelp's caller receives
// its listening socket on.
constexpr int kHelpListenerDescriptor = 3;

// The listening socket a viewer of `canonicalPath` was started with on
// kHelpListenerDescriptor, or -1. Anything else found there (not a
// listening socket at that file's address) is closed.
int InheritedHelpListener(const std::string& canonicalPath);

enum class HelpRequest {
    Contents,  // the user asks for the contents again
    Ignored,   // a caller of another user, or something else than a request
    Stopped,   // `stop` became readable, or the socket failed
};

// Waits for the next caller on `listener` (or for `stop` to become
// readable) and reads its request.
HelpRequest AcceptHelpRequest(int listener, int stop);
