/*
 * Parses binary menu templates into trees of MenuItem, keeps every parsed Menu in a file-level
 * list that owns it, and hands it out as an HMENU that is the Menu pointer itself. ParseMenu reads
 * the header and then the items, descending into each popup through ParseLevel. DestroyMenu drops
 * ownership, and CheckMenuItem looks the handle up in the owned list before touching it, so a
 * handle that was never parsed or was already destroyed gets -1. MenuOf gives a menu only for
 * top-level windows.
 */
#include "platform/user/menu.h"

#include <memory>

#include "platform/user/template_reader.h"
#include "platform/user/window.h"
#include "platform/winbase.h"

namespace user {
namespace {

// Owns every parsed menu; a returned pointer stays valid until DestroyMenu erases its entry.
std::vector<std::unique_ptr<Menu>> menus;

// Reads items until one carries kMenuEnd. A popup has no id word, and its sub-items follow it at
// once. Nesting deeper than 8 levels, or running past the data (in.ok false), fails the whole
// parse.
bool ParseLevel(TemplateReader& in, std::vector<MenuItem>& items, int depth) {
    if (depth > 8) return false;
    for (;;) {
        MenuItem item{};
        item.flags = in.Word();
        if (!(item.flags & kMenuPopup)) item.id = in.Word();
        item.text = in.Text();
        if (!in.ok) return false;
        if ((item.flags & kMenuPopup) && !ParseLevel(in, item.items, depth + 1)) return false;
        const bool last = (item.flags & kMenuEnd) != 0;
        // kMenuEnd only marks the end of a level while parsing, so it is cleared before the item
        // is stored.
        item.flags &= ~kMenuEnd;
        items.push_back(std::move(item));
        if (last) return true;
    }
}

// Depth-first, and the first match wins; popups are never matched themselves, only searched
// through, and separators (id 0, no text) are never matched.
MenuItem* FindItem(std::vector<MenuItem>& items, UINT id) {
    for (MenuItem& item : items) {
        if (!(item.flags & kMenuPopup) && item.id == id && !IsSeparator(item)) return &item;
        if (MenuItem* inner = FindItem(item.items, id)) return inner;
    }
    return nullptr;
}

}  // namespace

bool IsSeparator(const MenuItem& item) {
    return !(item.flags & kMenuPopup) && item.id == 0 && item.text.empty();
}

bool Selectable(const MenuItem& item) { return !IsSeparator(item) && !(item.flags & kMenuGrayed); }

Menu* ParseMenu(const unsigned char* data, size_t size) {
    if (!data) return nullptr;
    TemplateReader in{data, size, 0, true};
    in.Word();  // version
    WORD headerSize = in.Word();
    in.Skip(headerSize);
    auto menu = std::make_unique<Menu>();
    // A template that parses but has no items also gives null.
    if (!in.ok || !ParseLevel(in, menu->items, 0) || menu->items.empty()) return nullptr;
    menus.push_back(std::move(menu));
    return menus.back().get();
}

Menu* LoadMenuResource(HINSTANCE instance, LPCSTR name) {
    HRSRC found = FindResourceA(instance, name, RT_MENU);
    if (!found) return nullptr;
    HGLOBAL loaded = LoadResource(instance, found);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes) return nullptr;
    return ParseMenu(static_cast<const unsigned char*>(bytes), SizeofResource(instance, found));
}

void DestroyMenu(Menu* menu) {
    for (size_t i = 0; i < menus.size(); ++i) {
        if (menus[i].get() == menu) {
            menus.erase(menus.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

HMENU MenuHandle(Menu* menu) { return reinterpret_cast<HMENU>(menu); }

Menu* MenuOf(HWND window) {
    Window* w = Lookup(window);
    return w && !w->parent ? w->menu : nullptr;
}

}  // namespace user

HMENU WINAPI GetMenu(HWND window) { return user::MenuHandle(user::MenuOf(window)); }

DWORD WINAPI CheckMenuItem(HMENU menu, UINT item, UINT check) {
    user::Menu* found = nullptr;
    for (const auto& m : user::menus) {
        if (user::MenuHandle(m.get()) == menu) found = m.get();
    }
    if (!found) return static_cast<DWORD>(-1);
    user::MenuItem* target = nullptr;
    constexpr UINT kByPosition = 0x400;
    // By position, only top-level items can be reached.
    if (check & kByPosition) {
        if (item < found->items.size()) target = &found->items[item];
    } else {
        target = user::FindItem(found->items, item);
    }
    if (!target) return static_cast<DWORD>(-1);
    const DWORD previous = target->flags & user::kMenuChecked;
    // Only the checked bit changes. The result is the previous bit, kMenuChecked or 0.
    target->flags = (target->flags & ~user::kMenuChecked) | (check & user::kMenuChecked);
    return previous;
}
