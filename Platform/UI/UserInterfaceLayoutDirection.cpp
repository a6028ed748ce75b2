#include "Platform/UI/UserInterfaceLayoutDirection.h"

#include <unordered_map>

namespace platform {

namespace {

// Only views set to right to left are kept; an entry lives as long as its view.
std::unordered_map<const View*, UserInterfaceLayoutDirection>& directions()
{
    static std::unordered_map<const View*, UserInterfaceLayoutDirection> table;
    return table;
}

} // namespace

UserInterfaceLayoutDirection userInterfaceLayoutDirection(const View& view)
{
    const auto& table = directions();
    const auto found = table.find(&view);
    return found == table.end() ? UserInterfaceLayoutDirection::leftToRight : found->second;
}

void setUserInterfaceLayoutDirection(View& view, UserInterfaceLayoutDirection direction)
{
    if (direction == UserInterfaceLayoutDirection::leftToRight)
        directions().erase(&view);
    else
        directions()[&view] = direction;
}

void forgetUserInterfaceLayoutDirection(const View* view) { directions().erase(view); }

} // namespace platform
