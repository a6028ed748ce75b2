#pragma once

#include "HVCoreScreenSaver/Quotes/HVQuote.h"
#include "HVCoreScreenSaver/Quotes/HVQuoteLibrary.h"
#include "HVCoreScreenSaver/Quotes/HVQuoteLibraryLoader.h"
#include "HVCoreScreenSaver/Runtime/HVEffectRenderer.h"
#include "Platform/Foundation/Export.h"
#include "Platform/Graphics/Geometry.h"
#include "Platform/Graphics/Text/TextLayout.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Bundle;
}

namespace hv {

// Shows quotations one after another on black: each whole and centred in the
// largest Baskerville size that fits, fading in, staying for a time that
// follows its word count and a words-per-minute setting, fading out. The
// quotes come from a JSON resource of the saver bundle, read and checked
// whole when the renderer is made; every frame is a function of the frame
// record, the settings and the list. Only the set text of the quote shown
// is kept between frames, so that a quote is laid out anew only when it,
// the rectangle or its opacity changes. [main thread]
class HV_EXPORT HVQuoteRenderer : public HVEffectRenderer {
public:
    // Reads `resource`.json of the bundle: a plain list of quotes without a
    // library key, a catalogue whose library identifiers are exactly
    // `expectedLibraryIDs` with one. Null, after one "resources" failure event
    // (quoteResourceUnavailable or quoteResourceInvalid), when the file is
    // missing, unreadable, too large or breaks a content rule.
    static std::shared_ptr<HVQuoteRenderer> make(const std::shared_ptr<platform::Bundle>& bundle, std::string_view resource,
        std::vector<HVControl> controls, std::string rateKey, std::string wpmKey, std::optional<std::string> libraryKey,
        const std::vector<std::string>& expectedLibraryIDs, const HVPreferences::Reader& read);

    // Display time limits of one quote, in seconds.
    static constexpr double minimumSeconds = 5;
    static constexpr double maximumSeconds = 45;

    // The catalogue's libraries; empty for a plain list.
    const std::vector<HVQuoteLibrary>& libraries() const { return m_libraries; }
    const std::optional<std::string>& libraryKey() const { return m_libraryKey; }
    const std::string& wpmKey() const { return m_wpmKey; }

    // The plain list, or the quotes of the library whose index is stored
    // under the library key (limited to the libraries there are). Never empty.
    virtual const std::vector<HVQuote>& quotes() const;

    void render(platform::Rect in, const HVFrame& frame) override;

protected:
    // For renderers of effects: reads the resource as make() does and reports
    // a failure; empty after the report.
    static std::optional<HVQuoteLibraryLoader::Content> load(const std::shared_ptr<platform::Bundle>& bundle, std::string_view resource,
        const std::optional<std::string>& libraryKey, const std::vector<std::string>& expectedLibraryIDs);

    HVQuoteRenderer(HVQuoteLibraryLoader::Content content, std::vector<HVControl> controls, std::string rateKey, std::string wpmKey,
        std::optional<std::string> libraryKey, const HVPreferences::Reader& read);

private:
    // Which quote a frame shows, and how far into its display length it is.
    struct Position {
        std::size_t index = 0;
        std::uint64_t elapsed = 0;
        std::uint64_t remaining = 1;
    };

    std::uint64_t displayFrames(const HVQuote& quote, std::int64_t rate) const;
    Position position(const std::vector<HVQuote>& quotes, const HVFrame& frame, std::int64_t rate) const;
    // `text` set at `alpha` in the largest size that fits the text area of
    // `rect`; nothing when no font can set it.
    const platform::TextLayout* laidOut(const std::string& text, double alpha, platform::Rect rect);

    // The text last set: the size search (ten layouts) runs once per quote
    // and rectangle, the layout once per opacity.
    struct SetText {
        std::string text;
        platform::Rect rect;
        double size = 0;
        double alpha = 0;
        std::optional<platform::TextLayout> layout;
    };

    std::vector<HVQuoteLibrary> m_libraries;
    std::vector<HVQuote> m_singleQuotes;
    std::optional<std::string> m_libraryKey;
    std::string m_wpmKey;
    std::optional<SetText> m_set;
};

} // namespace hv
