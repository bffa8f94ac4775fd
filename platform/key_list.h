// Every key the program knows by name, once: the name a controls file gives it (SDL's), where each system
// finds it (a USB HID usage, which SDL's scancodes number; the browser's KeyboardEvent.code; a PC scan
// code) and the virtual key it is. The SDL2 backend's scancode table and the browser backend's code table
// are made from this list, and so is applib's reading of key names, on Windows too.
#ifndef VEKMORA_PLATFORM_KEY_LIST_H
#define VEKMORA_PLATFORM_KEY_LIST_H

#include "platform/win32.h"

struct KeyEntry {
    // SDL's name of the key, or null for a key a controls file cannot name apart from another (the keypad's
    // Enter is Return to Windows).
    const char *name;
    int usage;
    const char *browserCode;
    // The key's virtual key; the keypad's digits and point with NumLock on.
    int virtualKey;
    // The keypad's digits and point with NumLock off, as Windows has them (4 is the left arrow, 5 VK_CLEAR);
    // 0 for every other key.
    int numLockOffKey;
    // A key whose virtual key the keyboard layout decides (letters, digits, signs): its set 1 scan code,
    // which MapVirtualKeyA turns into the layout's virtual key for that place; 0 for the others. The list's
    // virtualKey is the key at that place of a US keyboard.
    int scanCode;
};

inline constexpr KeyEntry KEY_LIST[] = {
    {"A", 0x04, "KeyA", 'A', 0, 0x1E},
    {"B", 0x05, "KeyB", 'B', 0, 0x30},
    {"C", 0x06, "KeyC", 'C', 0, 0x2E},
    {"D", 0x07, "KeyD", 'D', 0, 0x20},
    {"E", 0x08, "KeyE", 'E', 0, 0x12},
    {"F", 0x09, "KeyF", 'F', 0, 0x21},
    {"G", 0x0A, "KeyG", 'G', 0, 0x22},
    {"H", 0x0B, "KeyH", 'H', 0, 0x23},
    {"I", 0x0C, "KeyI", 'I', 0, 0x17},
    {"J", 0x0D, "KeyJ", 'J', 0, 0x24},
    {"K", 0x0E, "KeyK", 'K', 0, 0x25},
    {"L", 0x0F, "KeyL", 'L', 0, 0x26},
    {"M", 0x10, "KeyM", 'M', 0, 0x32},
    {"N", 0x11, "KeyN", 'N', 0, 0x31},
    {"O", 0x12, "KeyO", 'O', 0, 0x18},
    {"P", 0x13, "KeyP", 'P', 0, 0x19},
    {"Q", 0x14, "KeyQ", 'Q', 0, 0x10},
    {"R", 0x15, "KeyR", 'R', 0, 0x13},
    {"S", 0x16, "KeyS", 'S', 0, 0x1F},
    {"T", 0x17, "KeyT", 'T', 0, 0x14},
    {"U", 0x18, "KeyU", 'U', 0, 0x16},
    {"V", 0x19, "KeyV", 'V', 0, 0x2F},
    {"W", 0x1A, "KeyW", 'W', 0, 0x11},
    {"X", 0x1B, "KeyX", 'X', 0, 0x2D},
    {"Y", 0x1C, "KeyY", 'Y', 0, 0x15},
    {"Z", 0x1D, "KeyZ", 'Z', 0, 0x2C},
    {"1", 0x1E, "Digit1", '1', 0, 0x02},
    {"2", 0x1F, "Digit2", '2', 0, 0x03},
    {"3", 0x20, "Digit3", '3', 0, 0x04},
    {"4", 0x21, "Digit4", '4', 0, 0x05},
    {"5", 0x22, "Digit5", '5', 0, 0x06},
    {"6", 0x23, "Digit6", '6', 0, 0x07},
    {"7", 0x24, "Digit7", '7', 0, 0x08},
    {"8", 0x25, "Digit8", '8', 0, 0x09},
    {"9", 0x26, "Digit9", '9', 0, 0x0A},
    {"0", 0x27, "Digit0", '0', 0, 0x0B},
    {"Return", 0x28, "Enter", VK_RETURN, 0, 0},
    {"Escape", 0x29, "Escape", VK_ESCAPE, 0, 0},
    {"Backspace", 0x2A, "Backspace", VK_BACK, 0, 0},
    {"Tab", 0x2B, "Tab", VK_TAB, 0, 0},
    {"Space", 0x2C, "Space", VK_SPACE, 0, 0},
    {"-", 0x2D, "Minus", VK_OEM_MINUS, 0, 0x0C},
    {"=", 0x2E, "Equal", VK_OEM_PLUS, 0, 0x0D},
    {"[", 0x2F, "BracketLeft", VK_OEM_4, 0, 0x1A},
    {"]", 0x30, "BracketRight", VK_OEM_6, 0, 0x1B},
    {"\\", 0x31, "Backslash", VK_OEM_5, 0, 0x2B},
    {";", 0x33, "Semicolon", VK_OEM_1, 0, 0x27},
    {"'", 0x34, "Quote", VK_OEM_7, 0, 0x28},
    {"`", 0x35, "Backquote", VK_OEM_3, 0, 0x29},
    {",", 0x36, "Comma", VK_OEM_COMMA, 0, 0x33},
    {".", 0x37, "Period", VK_OEM_PERIOD, 0, 0x34},
    {"/", 0x38, "Slash", VK_OEM_2, 0, 0x35},
    {"F1", 0x3A, "F1", VK_F1, 0, 0},
    {"F2", 0x3B, "F2", VK_F2, 0, 0},
    {"F3", 0x3C, "F3", VK_F3, 0, 0},
    {"F4", 0x3D, "F4", VK_F4, 0, 0},
    {"F5", 0x3E, "F5", VK_F5, 0, 0},
    {"F6", 0x3F, "F6", VK_F6, 0, 0},
    {"F7", 0x40, "F7", VK_F7, 0, 0},
    {"F8", 0x41, "F8", VK_F8, 0, 0},
    {"F9", 0x42, "F9", VK_F9, 0, 0},
    {"F10", 0x43, "F10", VK_F10, 0, 0},
    {"F11", 0x44, "F11", VK_F11, 0, 0},
    {"F12", 0x45, "F12", VK_F12, 0, 0},
    {"Pause", 0x48, "Pause", VK_PAUSE, 0, 0},
    {"Insert", 0x49, "Insert", VK_INSERT, 0, 0},
    {"Home", 0x4A, "Home", VK_HOME, 0, 0},
    {"PageUp", 0x4B, "PageUp", VK_PRIOR, 0, 0},
    {"Delete", 0x4C, "Delete", VK_DELETE, 0, 0},
    {"End", 0x4D, "End", VK_END, 0, 0},
    {"PageDown", 0x4E, "PageDown", VK_NEXT, 0, 0},
    {"Right", 0x4F, "ArrowRight", VK_RIGHT, 0, 0},
    {"Left", 0x50, "ArrowLeft", VK_LEFT, 0, 0},
    {"Down", 0x51, "ArrowDown", VK_DOWN, 0, 0},
    {"Up", 0x52, "ArrowUp", VK_UP, 0, 0},
    {"Keypad /", 0x54, "NumpadDivide", VK_DIVIDE, 0, 0},
    {"Keypad *", 0x55, "NumpadMultiply", VK_MULTIPLY, 0, 0},
    {"Keypad -", 0x56, "NumpadSubtract", VK_SUBTRACT, 0, 0},
    {"Keypad +", 0x57, "NumpadAdd", VK_ADD, 0, 0},
    {nullptr, 0x58, "NumpadEnter", VK_RETURN, 0, 0},
    {"Keypad 1", 0x59, "Numpad1", VK_NUMPAD1, VK_END, 0},
    {"Keypad 2", 0x5A, "Numpad2", VK_NUMPAD2, VK_DOWN, 0},
    {"Keypad 3", 0x5B, "Numpad3", VK_NUMPAD3, VK_NEXT, 0},
    {"Keypad 4", 0x5C, "Numpad4", VK_NUMPAD4, VK_LEFT, 0},
    {"Keypad 5", 0x5D, "Numpad5", VK_NUMPAD5, VK_CLEAR, 0},
    {"Keypad 6", 0x5E, "Numpad6", VK_NUMPAD6, VK_RIGHT, 0},
    {"Keypad 7", 0x5F, "Numpad7", VK_NUMPAD7, VK_HOME, 0},
    {"Keypad 8", 0x60, "Numpad8", VK_NUMPAD8, VK_UP, 0},
    {"Keypad 9", 0x61, "Numpad9", VK_NUMPAD9, VK_PRIOR, 0},
    {"Keypad 0", 0x62, "Numpad0", VK_NUMPAD0, VK_INSERT, 0},
    {"Keypad .", 0x63, "NumpadDecimal", VK_DECIMAL, VK_DELETE, 0},
    // Each side apart, as GetAsyncKeyState tells them; key messages name both sides' VK_SHIFT, VK_CONTROL
    // or VK_MENU.
    {"Left Ctrl", 0xE0, "ControlLeft", VK_LCONTROL, 0, 0},
    {"Left Shift", 0xE1, "ShiftLeft", VK_LSHIFT, 0, 0},
    {"Left Alt", 0xE2, "AltLeft", VK_LMENU, 0, 0},
    {"Right Ctrl", 0xE4, "ControlRight", VK_RCONTROL, 0, 0},
    {"Right Shift", 0xE5, "ShiftRight", VK_RSHIFT, 0, 0},
    {"Right Alt", 0xE6, "AltRight", VK_RMENU, 0, 0},
};

#endif
