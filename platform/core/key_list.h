// Every key the subset takes from a keyboard, once: the SDL2 backend's scancode table and the browser
// backend's KeyboardEvent.code table are both made from this list.
#ifndef VEKMORA_PLATFORM_CORE_KEY_LIST_H
#define VEKMORA_PLATFORM_CORE_KEY_LIST_H

#include "platform/win32.h"

struct CoreKey {
    int virtualKey;
    // The physical key as a USB HID keyboard usage, which is what SDL's scancodes number.
    int usage;
    // The browser's name of the same physical key.
    const char *browserCode;
    // The key is virtualKey only while NumLock is off (the keypad's arrows, as on Windows), and none
    // while it is on.
    bool numLockOff;
};

inline constexpr CoreKey CORE_KEYS[] = {
    {'A', 0x04, "KeyA", false},
    {'B', 0x05, "KeyB", false},
    {'C', 0x06, "KeyC", false},
    {'D', 0x07, "KeyD", false},
    {'E', 0x08, "KeyE", false},
    {'F', 0x09, "KeyF", false},
    {'G', 0x0A, "KeyG", false},
    {'H', 0x0B, "KeyH", false},
    {'I', 0x0C, "KeyI", false},
    {'J', 0x0D, "KeyJ", false},
    {'K', 0x0E, "KeyK", false},
    {'L', 0x0F, "KeyL", false},
    {'M', 0x10, "KeyM", false},
    {'N', 0x11, "KeyN", false},
    {'O', 0x12, "KeyO", false},
    {'P', 0x13, "KeyP", false},
    {'Q', 0x14, "KeyQ", false},
    {'R', 0x15, "KeyR", false},
    {'S', 0x16, "KeyS", false},
    {'T', 0x17, "KeyT", false},
    {'U', 0x18, "KeyU", false},
    {'V', 0x19, "KeyV", false},
    {'W', 0x1A, "KeyW", false},
    {'X', 0x1B, "KeyX", false},
    {'Y', 0x1C, "KeyY", false},
    {'Z', 0x1D, "KeyZ", false},
    {'1', 0x1E, "Digit1", false},
    {'2', 0x1F, "Digit2", false},
    {'3', 0x20, "Digit3", false},
    {'4', 0x21, "Digit4", false},
    {'5', 0x22, "Digit5", false},
    {'6', 0x23, "Digit6", false},
    {'7', 0x24, "Digit7", false},
    {'8', 0x25, "Digit8", false},
    {'9', 0x26, "Digit9", false},
    {'0', 0x27, "Digit0", false},
    {VK_RETURN, 0x28, "Enter", false},
    {VK_ESCAPE, 0x29, "Escape", false},
    {VK_BACK, 0x2A, "Backspace", false},
    {VK_TAB, 0x2B, "Tab", false},
    {VK_SPACE, 0x2C, "Space", false},
    {VK_OEM_MINUS, 0x2D, "Minus", false},
    {VK_OEM_PLUS, 0x2E, "Equal", false},
    {VK_PAUSE, 0x48, "Pause", false},
    {VK_HOME, 0x4A, "Home", false},
    {VK_END, 0x4D, "End", false},
    {VK_RIGHT, 0x4F, "ArrowRight", false},
    {VK_LEFT, 0x50, "ArrowLeft", false},
    {VK_DOWN, 0x51, "ArrowDown", false},
    {VK_UP, 0x52, "ArrowUp", false},
    {VK_SUBTRACT, 0x56, "NumpadSubtract", false},
    {VK_ADD, 0x57, "NumpadAdd", false},
    {VK_RETURN, 0x58, "NumpadEnter", false},
    {VK_DOWN, 0x5A, "Numpad2", true},
    {VK_LEFT, 0x5C, "Numpad4", true},
    {VK_RIGHT, 0x5E, "Numpad6", true},
    {VK_UP, 0x60, "Numpad8", true},
    {VK_CONTROL, 0xE0, "ControlLeft", false},
    {VK_SHIFT, 0xE1, "ShiftLeft", false},
    {VK_MENU, 0xE2, "AltLeft", false},
    {VK_CONTROL, 0xE4, "ControlRight", false},
    {VK_SHIFT, 0xE5, "ShiftRight", false},
    {VK_MENU, 0xE6, "AltRight", false},
};

#endif
