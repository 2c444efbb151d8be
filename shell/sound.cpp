/*
 * Keeps the sounds option as the text stored under Options/Sounds in Tumbla.ini, shown by the
 * menu's check mark, and plays wave resources asynchronously. LoadSoundSetting needs mainWindow
 * already created to reach its menu; the explosion sound follows the setting, while applause
 * always plays.
 */
#include "shell/sound.h"

#include <cstring>

#include "resources/resource.h"
#include "shell/handles.h"

char soundsValue[80];

namespace {

const char* const INI_FILE = "Tumbla.ini";

// The text is the setting: only the exact upper-case word counts as on.
bool SoundsOn() { return std::strcmp(soundsValue, "TRUE") == 0; }

void PlayResourceSound(LPCSTR name) { PlaySoundA(name, appInstance, SND_RESOURCE | SND_ASYNC); }

}  // namespace

void LoadSoundSetting() {
    GetPrivateProfileStringA("Options", "Sounds", "FALSE", soundsValue, sizeof(soundsValue),
                             INI_FILE);
    CheckMenuItem(GetMenu(mainWindow), IDM_SOUNDS, SoundsOn() ? MF_CHECKED : MF_UNCHECKED);
}

void ToggleSounds(HWND window) {
    // Any value other than exactly FALSE, such as a lower-case true, is switched to FALSE here.
    if (std::strcmp(soundsValue, "FALSE") == 0) {
        CheckMenuItem(GetMenu(window), IDM_SOUNDS, MF_CHECKED);
        std::strcpy(soundsValue, "TRUE");
    } else {
        CheckMenuItem(GetMenu(window), IDM_SOUNDS, MF_UNCHECKED);
        std::strcpy(soundsValue, "FALSE");
    }
    WritePrivateProfileStringA("Options", "Sounds", soundsValue, INI_FILE);
}

void PlayExplodeSound() {
    if (SoundsOn()) {
        PlayResourceSound("IDR_EXPLODE");
    }
}

void PlayApplauseSound() { PlayResourceSound("IDR_APPLAUSE"); }
