#pragma once

#include <optional>
#include <string>

namespace platform {

// The keys a window handles by name.
enum class Key { returnKey, escape, space, tab, deleteBackward };

// One key pressed in a window: a named key, the text it types, or both (a
// space is both). The window hands it to the control with the keyboard
// focus before its own key handling (Window::sendEvent).
struct KeyEvent {
    std::optional<Key> key;
    std::string characters;
    double timestamp = 0;

    static KeyEvent named(Key key) { return { key, key == Key::space ? std::string(" ") : std::string(), 0 }; }
    static KeyEvent typing(std::string characters) { return { std::nullopt, std::move(characters), 0 }; }
};

} // namespace platform
