#include "platform/user/modal.h"

#include <vector>

#include "platform/host/host.h"
#include "platform/user/window.h"

namespace user {
namespace {
std::vector<HWND> modalStack;
}

ModalState BeginModal(HWND window, HWND owner) {
    ModalState state{window, TopLevelOf(owner), false};
    Window* box = Lookup(window);
    Window* top = Lookup(state.owner);
    if (box && top) {
        host::SetModalFor(box->host, top->host);
        box->owner = top->handle;
    }
    if (state.owner) state.ownerWasEnabled = EnableWindow(state.owner, FALSE) == FALSE;
    modalStack.push_back(window);
    return state;
}

void EndModal(const ModalState& state) {
    for (size_t i = modalStack.size(); i-- > 0;) {
        if (modalStack[i] == state.window) {
            modalStack.erase(modalStack.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    if (!state.owner || !IsWindow(state.owner)) return;
    // The owner must be enabled before the modal window goes, or the
    // window manager hands the focus to some other program.
    if (state.ownerWasEnabled) EnableWindow(state.owner, TRUE);
    if (Window* box = Lookup(state.window)) {
        if (box->host) host::ShowWindow(box->host, false);
    }
    // The owner becomes active again and gets the focus back now, whatever
    // the window manager reported while the box was up.
    Window* top = Lookup(state.owner);
    if (top && top->visible && top->enabled) {
        host::FocusWindow(top->host);
        const bool childKept = Lookup(top->focusChild) && IsWindow(top->focusChild) &&
                               TopLevelOf(top->focusChild) == state.owner;
        ChangeFocus(childKept ? top->focusChild : state.owner);
    }
}

void ActivateModalOver(HWND top) {
    HWND modal = ActiveModal();
    Window* box = Lookup(modal);
    if (!box || !(box->owner == top || IsWithin(box->owner, top))) return;
    host::FocusWindow(box->host);
    // The box gets back the control that had the focus when it lost it (the
    // name field, say), not the box itself.
    if (!GetFocus() || TopLevelOf(GetFocus()) != modal) {
        ChangeFocus(Lookup(box->focusChild) ? box->focusChild : modal);
    }
}

HWND ActiveModal() {
    for (size_t i = modalStack.size(); i-- > 0;) {
        if (IsWindow(modalStack[i])) return modalStack[i];
    }
    return nullptr;
}

}  // namespace user
