#include "platform/user/frame.h"

namespace user {

host::WindowFrame FrameForStyles(DWORD style, DWORD exStyle, UINT classStyle) {
    host::WindowFrame frame{};
    frame.hinted = true;
    // An overlapped window always has a title bar; a pop-up only when asked.
    frame.caption = !(style & WS_POPUP) || (style & WS_CAPTION) == WS_CAPTION;
    frame.move = frame.caption;
    // The window menu, and with it the buttons, lives in the title bar.
    const bool windowMenu = frame.caption && (style & WS_SYSMENU);
    // A modal frame shows no icon to open that menu from.
    frame.windowMenu = windowMenu;
    frame.systemMenu = windowMenu && !(exStyle & WS_EX_DLGMODALFRAME);
    frame.minimize = windowMenu && (style & WS_MINIMIZEBOX);
    frame.maximize = windowMenu && (style & WS_MAXIMIZEBOX);
    frame.resize = (style & WS_THICKFRAME) != 0;
    // A class without Close greys it in the window menu and the close box.
    frame.close = windowMenu && !(classStyle & CS_NOCLOSE);
    return frame;
}

}  // namespace user
