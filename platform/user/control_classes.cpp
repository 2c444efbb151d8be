/*
 * Pairs each predefined control class with its window procedure and the atom a dialog template
 * uses for it. RegisterControlClasses registers the whole table once, and ControlClassForAtom
 * turns a template's atom into the class name to create.
 */
#include "platform/user/control_classes.h"

#include "platform/winuser.h"

namespace user {
namespace {

struct ControlClass {
    uint16_t atom;
    const char* name;
    WNDPROC proc;
};

const ControlClass kClasses[] = {
    {0x80, "Button", ButtonProc},
    {0x81, "Edit", EditProc},
    {0x82, "Static", StaticProc},
    {0x83, "ListBox", ListBoxProc},
};

}  // namespace

bool RegisterControlClasses() {
    // After the first call, later calls return at once without registering anything again.
    static bool registered = false;
    if (registered) return true;
    for (const ControlClass& c : kClasses) {
        WNDCLASSA cls{};
        cls.lpfnWndProc = c.proc;
        cls.lpszClassName = c.name;
        // Someone may have registered the name already: that one stays.
        RegisterClassA(&cls);
    }
    registered = true;
    return true;
}

const char* ControlClassForAtom(uint16_t atom) {
    for (const ControlClass& c : kClasses) {
        // Only the atoms in the table resolve; any other atom gives null.
        if (c.atom == atom) return c.name;
    }
    return nullptr;
}

}  // namespace user
