/*
 * Keeps finished velvet pictures in a list ordered by use, one slot per place. A drawer asks
 * find() first; on a miss it can take() the old bitmap, draw into it and hand it back through
 * keep(), which also trims the list. Each lookup that meets a slot moves it to the front, even
 * when its picture does not match.
 */
#include "Frameworks/HVBrandingKit/Velvet/HVVelvetPictureCache.h"

#include "Platform/Graphics/BitmapContext.h"

#include <algorithm>
#include <cstring>

namespace hv {

namespace {

// Bit for bit, so a NaN argument matches itself and 0 does not match -0.
bool sameArguments(const std::vector<float>& a, const std::vector<float>& b)
{
    // The empty test keeps memcmp from being handed null pointers.
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0);
}

std::size_t bytes(const platform::BitmapContext* picture)
{
    // Counts four bytes a pixel, widened before multiplying so a large picture cannot overflow
    // int.
    return picture ? std::size_t(picture->pixelWidth()) * std::size_t(picture->pixelHeight()) * 4 : 0;
}

} // namespace

HVVelvetPictureCache::HVVelvetPictureCache() = default;
HVVelvetPictureCache::~HVVelvetPictureCache() = default;

std::list<HVVelvetPictureCache::Slot>::iterator HVVelvetPictureCache::slot(const Place& place)
{
    const auto found = std::find_if(m_slots.begin(), m_slots.end(), [&](const Slot& slot) { return slot.place == place; });
    // Splicing relinks the node without copying it, so pictures stay where they are and the slot
    // is then the first.
    if (found != m_slots.end())
        m_slots.splice(m_slots.begin(), m_slots, found);
    return found == m_slots.end() ? m_slots.end() : m_slots.begin();
}

const platform::BitmapContext* HVVelvetPictureCache::find(const Place& place, const std::vector<float>& arguments)
{
    const auto found = slot(place);
    if (found == m_slots.end() || !found->picture || !sameArguments(found->arguments, arguments))
        return nullptr;
    return found->picture.get();
}

std::unique_ptr<platform::BitmapContext> HVVelvetPictureCache::take(const Place& place)
{
    const auto found = slot(place);
    if (found == m_slots.end())
        return nullptr;
    // The slot stays in the list without a picture, so find() misses and its bytes count as zero
    // until keep() fills it.
    found->arguments.clear();
    return std::move(found->picture);
}

const platform::BitmapContext* HVVelvetPictureCache::keep(const Place& place, std::vector<float> arguments,
    std::unique_ptr<platform::BitmapContext> picture)
{
    auto found = slot(place);
    if (found == m_slots.end())
        found = m_slots.insert(m_slots.begin(), Slot { place, {}, nullptr });
    found->arguments = std::move(arguments);
    found->picture = std::move(picture);
    // The pointer outlives trim() because this slot is at the front, which trim() spares.
    const auto* kept = found->picture.get();
    trim();
    return kept;
}

void HVVelvetPictureCache::trim()
{
    // The newest slot always stays, even alone over the budget: it is the
    // picture just drawn.
    std::size_t total = 0;
    auto it = m_slots.begin();
    std::size_t count = 0;
    for (; it != m_slots.end(); ++it, ++count) {
        total += bytes(it->picture.get());
        // Everything from the first slot over a limit goes, smaller pictures included. With three
        // pictures of 12 MiB the totals run 12, 24, 36, so the third and all after it are dropped;
        // with small ones the seventeenth is the first to go.
        if (count > 0 && (count >= maximumSlots || total > byteBudget))
            break;
    }
    m_slots.erase(it, m_slots.end());
}

void HVVelvetPictureCache::clear()
{
    m_slots.clear();
}

} // namespace hv
