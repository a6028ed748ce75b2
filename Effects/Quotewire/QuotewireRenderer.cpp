#include "Quotewire/QuotewireRenderer.h"

#include "Quotewire/QuotewireConfiguration.h"

namespace hv {

std::shared_ptr<QuotewireRenderer> QuotewireRenderer::make(const std::shared_ptr<platform::Bundle>& bundle, const HVPreferences::Reader& read)
{
    // No library key: the file is a plain list, not a catalogue.
    auto content = load(bundle, resource, std::nullopt, {});
    if (!content)
        return nullptr;
    return std::shared_ptr<QuotewireRenderer>(new QuotewireRenderer(std::move(*content), read));
}

QuotewireRenderer::QuotewireRenderer(HVQuoteLibraryLoader::Content content, const HVPreferences::Reader& read)
    : HVQuoteRenderer(std::move(content), quotewireControls(), QuotewireKey::frameRate, QuotewireKey::wordsPerMinute, std::nullopt, read)
{
}

} // namespace hv
