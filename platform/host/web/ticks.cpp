// GetTickCount in the browser: milliseconds from the page's steady clock.
// The page only paints, and only hears its input, while the program gives
// the browser a turn; a wait that spins on this clock (the explosion's
// frames) therefore gives it one every few milliseconds.
#include <emscripten.h>

#include "platform/host/web/page.h"
#include "platform/winbase.h"

namespace {

constexpr double kTurnEveryMs = 8;
double lastTurn = 0;

}  // namespace

DWORD WINAPI GetTickCount(void) {
    double now = emscripten_get_now();
    if (now - lastTurn >= kTurnEveryMs) {
        host::ShowDesk();
        host::PageYield();
        now = emscripten_get_now();
        lastTurn = now;
    }
    // Wraps as the Windows count does; only differences are ever used.
    return static_cast<DWORD>(static_cast<unsigned long long>(now));
}
