#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/Sharing/SharingServiceRegistry.h"
#include "Platform/Workspace/URLOpener.h"

#include <functional>
#include <optional>
#include <string>

namespace platform {

// The destinations a Linux desktop offers, each started through the URL rule
// or as a program with an argument list, never through a shell; one whose
// program is not installed is not offered:
//  - "Email" (xdg-email): files attached, links in the body, the subject;
//  - "Open in Browser": the first web link, through URLOpener;
//  - "Copy Link": the web links on the clipboard, when a display is there;
//  - "Save to Downloads": the files copied into the person's download folder
//    (XDG_DOWNLOAD_DIR of user-dirs.dirs, else ~/Downloads), never replacing
//    a file there.
// A destination ended by an interrupt or termination signal was cancelled by
// the person (SharingService::cancelledError()); one that exits with another
// status fails with an error of sharingErrorDomain whose code is that status.
// [main thread]
class HV_EXPORT DesktopSharingServices : public SharingServiceRegistry {
public:
    static constexpr const char* sharingErrorDomain = "HVPlatform.SharingServiceError";
    static constexpr const char* emailName = "org.freedesktop.xdg-email";
    static constexpr const char* openInBrowserName = "org.freedesktop.open-in-browser";
    static constexpr const char* copyLinkName = "org.freedesktop.copy-link";
    static constexpr const char* saveToDownloadsName = "org.freedesktop.save-to-downloads";
    // A file larger than this is not copied into the download folder.
    static constexpr std::uint64_t maximumSavedFileBytes = 4ull << 30;

    // What the destinations reach; tests put their own programs and folders in.
    struct Configuration {
        std::string mailProgram = "xdg-email";
        URLOpener::Programs opener {};
        // Empty: the person's download folder.
        std::string downloadFolder {};
        // Empty: the desktop's clipboard (offered only with a display).
        std::function<bool(const std::string&)> copyToClipboard {};
    };

    DesktopSharingServices() = default;
    explicit DesktopSharingServices(Configuration configuration) : m_configuration(std::move(configuration)) { }

    std::shared_ptr<SharingService> serviceNamed(std::string_view name) const override;
    std::vector<std::shared_ptr<SharingService>> servicesForItems(const std::vector<URL>& items) const override;

    // The person's download folder; nothing without a home folder.
    static std::optional<std::string> downloadFolder();
    // The arguments given to the mail program for the items and subject.
    static std::vector<std::string> mailArguments(const std::vector<URL>& items, const std::string& subject);

private:
    std::shared_ptr<SharingService> makeService(std::string_view name) const;
    bool clipboardAvailable() const;

    Configuration m_configuration;
};

} // namespace platform
