#pragma once

#include "AboutContent/Shared/AboutDocument.h"
#include "Platform/Foundation/Export.h"
#include "Platform/Graphics/Image.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class Window;
}

namespace hv {

class HVSaverContext;

// Presents the about sheet of a saver on its options panel and takes it down
// again. One presenter per saver view. [main thread]
class HV_EXPORT HVSaverAboutPresenter {
public:
    static constexpr const char* sheetIdentifier = "saver.about";
    static constexpr const char* doneIdentifier = "info.done";

    HVSaverAboutPresenter() = default;

    // Present while the about sheet is up.
    const std::shared_ptr<platform::Window>& panel() const { return m_panel; }
    const std::map<AboutTab, AboutLoadedDocument>& documents() const { return m_documents; }

    // Called after the sheet is gone.
    std::function<void()> onDismiss;

    // Loads the three documents for the language and begins the sheet on the
    // window; nothing when a sheet is already shown there.
    void present(const HVSaverContext& context, const std::optional<platform::Image>& preview, platform::Window& attachedTo,
        const std::optional<std::string>& language);
    void dismiss();

private:
    std::shared_ptr<platform::Window> m_panel;
    std::map<AboutTab, AboutLoadedDocument> m_documents;
};

} // namespace hv
