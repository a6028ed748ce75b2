#pragma once

#include "Platform/Foundation/Export.h"

#include <functional>
#include <optional>
#include <string>
#include <variant>

namespace hv {

// One skinned control as a host describes it: a symbol on a small button that
// either runs an action or offers a link for sharing. Texts are shown as
// given; the host localizes them.
struct HV_EXPORT HVSkinControl {
    // Runs the closure on click.
    struct Action {
        explicit Action(std::function<void()> perform) : perform(std::move(perform)) { }
        std::function<void()> perform;
    };
    // Offers `item` for sharing; `beforeSharing`, when given, runs first.
    struct Share {
        Share(std::string item, std::string subject, std::string message, std::function<void()> beforeSharing = {})
            : item(std::move(item))
            , subject(std::move(subject))
            , message(std::move(message))
            , beforeSharing(std::move(beforeSharing))
        {
        }
        std::string item; // the URL
        std::string subject;
        std::string message;
        std::function<void()> beforeSharing;
    };
    using Kind = std::variant<Action, Share>;

    // An absent help text makes the label the tooltip.
    HVSkinControl(std::string id, std::string symbol, std::string label, std::optional<std::string> help,
        bool isEnabled, Kind kind);
    HVSkinControl(std::string id, std::string symbol, std::string label, std::optional<std::string> help,
        bool isEnabled, std::function<void()> action);

    std::string id; // unique within a run; also the accessibility identifier
    std::string symbol;
    std::string label;
    std::string help;
    bool isEnabled;
    Kind kind;
};

} // namespace hv
