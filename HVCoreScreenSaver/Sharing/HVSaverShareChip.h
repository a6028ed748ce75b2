#pragma once

#include "HVCoreScreenSaver/Runtime/HVSaverContext.h"
#include "HVCoreScreenSaver/Sharing/HVNativeMarketingShare.h"
#include "HVCoreScreenSaver/Sharing/HVSaverMarketing.h"
#include "Platform/Foundation/Export.h"
#include "Platform/Foundation/URL.h"
#include "Platform/Sharing/SharingServiceRegistry.h"
#include "Platform/UI/View.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Button;
class Label;
class Popover;
}

namespace hv {

class HVSkinControlRun;

// The skinned share button of a saver's options sheet and its popover: the
// saver's name, three checkboxes (movie, thumbnail, product link), the share
// button over the chosen items and its notes. Its state lives as long as the
// chip: all three items start selected, and nothing is kept afterwards.
// Without marketing media the movie and thumbnail stay ticked but disabled
// and never count; the product link falls back to the maker's product page.
// Texts come from the saver's "Sharing" table in the saver's language.
//
// Ownership: the chip owns its control run, popover and share button with its
// coordinator; every closure among them holds the chip weakly.
// [main thread]
class HV_EXPORT HVSaverShareChip : public platform::View {
public:
    static constexpr double popoverWidth = 310;
    static constexpr double popoverPadding = 18;
    static constexpr double rowSpacing = 14;

    static std::shared_ptr<HVSaverShareChip> make(HVSaverContext context, std::optional<HVSaverMarketing> media,
        std::shared_ptr<platform::SharingServiceRegistry> registry = nullptr);
    ~HVSaverShareChip() override;

    const HVSaverContext& context() const { return m_context; }
    const std::optional<HVSaverMarketing>& media() const { return m_media; }

    bool showing() const { return m_showing; }
    bool movieSelected() const { return m_movieSelected; }
    bool thumbnailSelected() const { return m_thumbnailSelected; }
    bool linkSelected() const { return m_linkSelected; }
    bool unavailable() const { return m_unavailable; }
    // The chip's click: shows or hides the popover.
    void toggleShowing();
    // After the saver's language changed (with the desktop's): the chip's
    // texts, and an open popover, which moves with the chip, in the new one.
    void followLanguage();

    // The saver's name with the maker's "hV " prefix, never doubled.
    std::string displayName() const;
    // The record's product page, or the maker's product page of the collection.
    platform::URL productURL() const;
    // The items handed to the share button: movie, thumbnail, product page,
    // each while selected (the first two only with a record).
    std::vector<platform::URL> items() const;

    HVSkinControlRun& controlRun() const { return *m_run; }
    const platform::Popover& popover() const { return *m_popover; }
    // The popover's content; null until first shown.
    const std::shared_ptr<platform::View>& popoverContent() const { return m_content; }
    const std::shared_ptr<HVNativeMarketingShare::Coordinator>& shareCoordinator() const { return m_coordinator; }

    // The maker's product page formed from `website`: its scheme and host
    // with the path "/mac/screensavers/".
    static std::optional<platform::URL> makerProductPage(std::string_view website);

private:
    HVSaverShareChip(HVSaverContext context, std::optional<HVSaverMarketing> media, std::shared_ptr<platform::SharingServiceRegistry> registry);
    void build();
    // The skinned button, with its label and help in the saver's language.
    void makeRun();
    std::string text(std::string_view key, std::string_view defaultText) const;
    HVNativeMarketingShare nativeShare();
    void makePopoverContent();
    // Brings the popover and its rows up to date with the state.
    void evaluate();
    void layoutPopoverContent();

    HVSaverContext m_context;
    std::optional<HVSaverMarketing> m_media;
    std::shared_ptr<platform::SharingServiceRegistry> m_registry;
    bool m_showing = false;
    bool m_movieSelected = true;
    bool m_thumbnailSelected = true;
    bool m_linkSelected = true;
    bool m_unavailable = false;
    std::string m_language; // of the chip's texts

    std::shared_ptr<HVSkinControlRun> m_run;
    std::shared_ptr<platform::Popover> m_popover;
    std::shared_ptr<platform::View> m_content;
    std::shared_ptr<platform::Label> m_title;
    std::shared_ptr<platform::Label> m_subtitle;
    std::shared_ptr<platform::Button> m_movie;
    std::shared_ptr<platform::Button> m_thumbnail;
    std::shared_ptr<platform::Button> m_link;
    std::shared_ptr<platform::Label> m_unavailableNote;
    std::shared_ptr<platform::Button> m_share;
    std::shared_ptr<platform::Label> m_noDestinationsNote;
    std::shared_ptr<platform::Label> m_footnote;
    std::shared_ptr<HVNativeMarketingShare::Coordinator> m_coordinator;
};

} // namespace hv
