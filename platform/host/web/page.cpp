// The page side of the web host: small calls into page.js (loaded before the
// program as Module.tumblaPage), which owns the canvas, the input queue and
// the help panels.
#include "platform/host/web/page.h"

#include <emscripten.h>

#include <cstring>

namespace host {
namespace {

// clang-format off
EM_JS(void, JsSizeCanvas, (int width, int height), {
    Module.tumblaPage.sizeCanvas(width, height);
});
EM_JS(void, JsPutPixels, (const uint32_t* pixels, int width, int height, int x, int y, int w, int h), {
    Module.tumblaPage.putPixels(pixels, width, height, x, y, w, h);
});
EM_JS(double, JsDevicePixelRatio, (), {
    return window.devicePixelRatio || 1;
});
EM_JS(void, JsSetTitle, (const char* utf8), {
    document.title = UTF8ToString(utf8);
});
// Fills the fields in the order of PageInput; 0 when nothing is queued.
EM_JS(int, JsTakeInput, (int* fields, char* text, int textSize), {
    return Module.tumblaPage.takeInput(fields, text, textSize);
});
EM_ASYNC_JS(void, JsWaitForInput, (), {
    await Module.tumblaPage.inputQueued();
});
EM_JS(void, JsShowHelp, (const char* key, const char* html), {
    Module.tumblaPage.showHelp(UTF8ToString(key), UTF8ToString(html));
});
EM_JS(void, JsShowWindows, (const char* list), {
    Module.tumblaPage.showWindows(UTF8ToString(list));
});
EM_JS(void, JsProgramEnded, (), {
    Module.tumblaPage.programEnded();
});
// clang-format on

}  // namespace

void PageSizeCanvas(int width, int height) { JsSizeCanvas(width, height); }

void PagePutPixels(const uint32_t* pixels, int width, int height, int x, int y, int w, int h) {
    if (w > 0 && h > 0) JsPutPixels(pixels, width, height, x, y, w, h);
}

double PageDevicePixelRatio() { return JsDevicePixelRatio(); }

void PageSetTitle(const char* utf8) { JsSetTitle(utf8); }

bool PageTakeInput(PageInput* input) {
    int fields[8] = {};
    *input = PageInput{};
    const int kind = JsTakeInput(fields, input->text, static_cast<int>(sizeof input->text));
    if (kind <= 0) return false;
    input->kind = static_cast<PageInputKind>(kind);
    input->x = fields[0];
    input->y = fields[1];
    input->button = fields[2];
    input->key = static_cast<unsigned>(fields[3]);
    input->modifiers = static_cast<unsigned>(fields[4]);
    input->repeat = fields[5] != 0;
    input->wheel = fields[6];
    return true;
}

void PageWaitForInput() { JsWaitForInput(); }

void PageYield() { emscripten_sleep(0); }

void PageShowHelp(const char* key, const char* html) { JsShowHelp(key, html); }

void PageShowWindows(const char* list) { JsShowWindows(list); }

void PageProgramEnded() { JsProgramEnded(); }

}  // namespace host
