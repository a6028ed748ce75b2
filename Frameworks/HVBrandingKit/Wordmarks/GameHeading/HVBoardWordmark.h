#pragma once

#include <string>

namespace hv {

// What a game's glass heading shows: the game's title (tag 0), drawn in a
// rainbow finish, or a status line (tag 1) such as a game-over message,
// always in ice. Equal when the case and the text are.
struct HVBoardWordmark {
    enum class Case { gameTitle = 0, status = 1 };

    Case kind;
    std::string text;

    static HVBoardWordmark gameTitle(std::string text) { return { Case::gameTitle, std::move(text) }; }
    static HVBoardWordmark status(std::string text) { return { Case::status, std::move(text) }; }

    bool isGameTitle() const { return kind == Case::gameTitle; }
    bool isStatus() const { return kind == Case::status; }

    friend bool operator==(const HVBoardWordmark&, const HVBoardWordmark&) = default;
};

} // namespace hv
