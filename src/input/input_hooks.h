// The services the input layer reaches outside itself, through pointers the
// engine sets at start-up: the current scene name and the scene request of the
// scene manager, the camera of the mouse, and the editor's visibility switch
// that decides whether the GUI's capture flags are consulted. Until they are set the input layer acts
// as if the scene were "" (not "Game"), requests went nowhere and the editor
// were hidden, so tests and tools need none of those subsystems.
#pragma once

#include <functional>
#include <string>

struct Camera;

struct InputHooks {
    std::function<std::string()> currentScene;
    std::function<void(const std::string&)> requestScene;
    const bool* editorVisible = nullptr;
    // The camera the mouse is mapped into the world through; null or unset
    // means the view position is the world position.
    std::function<const Camera*()> mouseCamera;
};

// Replaces all hooks (pass `InputHooks{}` to reset).
void setInputHooks(InputHooks hooks);
const InputHooks& inputHooks();

std::string inputCurrentScene();
void inputRequestScene(const std::string& name);

// True only while the editor is visible, a GUI context exists and it wants
// the keyboard.
bool guiCapturesKeyboard();
