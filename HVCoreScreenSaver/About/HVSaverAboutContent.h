#pragma once

#include "AboutContent/Shared/AboutDocument.h"
#include "AboutContent/Shared/AboutStrings.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Linked/HVLinkedWordmark.h"
#include "Platform/Foundation/Export.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UI/View.h"

#include <map>
#include <optional>
#include <string>

namespace platform {
class ScrollView;
class SegmentedControl;
}

namespace hv {

// The about sheet's content: the header (display name, collection and
// version), the tab picker and the scrolling tab content (preview on
// Overview, the tab's document, the maker's linked wordmark). It starts on
// Overview; changing the tab scrolls back to the top. It reads in the
// sheet's language: the locale and layout direction are set on it, and it
// lays out from its environment's direction (right to left when the
// language reads that way), except the picker, which always reads left to
// right with its tab list reversed instead. Its colours, and the linked
// wordmark's look, follow its environment while it is shown. [main thread]
class HV_EXPORT HVSaverAboutContent : public platform::View {
public:
    static constexpr const char* className = "HVSaverAboutContent";
    static constexpr const char* pickerIdentifier = "about.section";
    static constexpr const char* scrollIdentifier = "about.content";
    static constexpr const char* previewIdentifier = "about.preview";
    static constexpr const char* wordmarkIdentifier = "about.wordmark";

    struct Fields {
        std::string name;    // the display name
        std::string version; // "2.1 (47)"
        std::map<AboutTab, AboutLoadedDocument> documents;
        std::string resources;
        AboutStrings strings;
        std::optional<platform::Image> preview;
        platform::LayoutDirection layoutDirection = platform::LayoutDirection::leftToRight;
    };

    HVSaverAboutContent(platform::Rect frame, Fields fields);

    std::string runtimeClassName() const override { return className; }

    AboutTab section() const { return m_section; }
    // Shows the tab and scrolls to its top; the same tab changes nothing.
    void setSection(AboutTab section);
    // The tabs in the picker's order, left to right.
    std::vector<AboutTab> pickerTabs() const;
    platform::ScrollView& scrollView() const { return *m_scroll; }

    void resizeSubviewsWithOldSize(platform::Size oldSize) override;
    // A new direction turns the picker's list and lays the content out
    // again; every change brings the linked wordmark up to date.
    void viewEnvironmentDidChange() override;
    // The window background of the environment, around the content.
    void drawRect(platform::Rect dirtyRect) override;

private:
    void buildPicker();
    void buildColumn();
    void layout();
    // The maker's linked wordmark at the foot of the column, in the sheet's
    // language.
    HVLinkedWordmark linkedWordmark() const;

    Fields m_fields;
    AboutTab m_section = AboutTab::overview;
    std::shared_ptr<platform::View> m_name;
    std::shared_ptr<platform::View> m_caption;
    std::shared_ptr<platform::SegmentedControl> m_picker;
    std::shared_ptr<platform::ScrollView> m_scroll;
    std::shared_ptr<platform::View> m_column;
    std::shared_ptr<platform::View> m_wordmark; // the column's linked wordmark
    double m_columnHeight = 0; // of the column as last laid out; 0 for a new one
    bool m_pickerRightToLeft = false; // the direction the picker's list was made for
};

} // namespace hv
