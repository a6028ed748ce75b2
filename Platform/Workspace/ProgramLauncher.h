#pragma once

#include "Platform/Foundation/Export.h"

#include <functional>
#include <string>
#include <vector>

namespace platform {

// Starts a desktop program directly with an argument list, never through a
// shell, so no text handed to it can change what runs. Its input is
// /dev/null. The child is reaped on a thread of its own and the ending
// reaches the completion on the main run loop, so the caller never waits.
// [main thread]
struct HV_EXPORT ProgramLauncher {
    ProgramLauncher() = delete;

    struct Ending {
        enum class Kind {
            exited,        // `status` holds the exit status
            signalled,     // `status` holds the signal that ended it
            failedToStart, // `status` holds the errno of the start
        };
        Kind kind = Kind::exited;
        int status = 0;

        bool succeeded() const { return kind == Kind::exited && status == 0; }
    };
    using Completion = std::function<void(Ending)>;

    // `program` is a name looked up on PATH or an absolute path; `arguments`
    // follow it as argv[1...]. The completion runs on the main run loop
    // (on its next turn when the program could not start).
    static void launch(const std::string& program, const std::vector<std::string>& arguments, Completion completion);

    // Whether `program` names an executable file: an absolute path, or a
    // name found in a folder of PATH. [any thread]
    static bool isAvailable(const std::string& program);
};

} // namespace platform
