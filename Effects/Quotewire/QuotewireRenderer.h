#pragma once

#include "HVCoreScreenSaver/Quotes/HVQuoteRenderer.h"

#include <memory>

namespace platform {
class Bundle;
}

namespace hv {

// The quote renderer reading the saver's plain quote list "Quotes.json" with
// the Quotewire settings; it draws exactly as the core's quote renderer does.
// [main thread]
class QuotewireRenderer : public HVQuoteRenderer {
public:
    // Null, after the quote renderer's failure event, when the list is
    // missing, unreadable, too large or not a valid quote list.
    static std::shared_ptr<QuotewireRenderer> make(const std::shared_ptr<platform::Bundle>& bundle, const HVPreferences::Reader& read);

    static constexpr const char* resource = "Quotes";

private:
    QuotewireRenderer(HVQuoteLibraryLoader::Content content, const HVPreferences::Reader& read);
};

} // namespace hv
