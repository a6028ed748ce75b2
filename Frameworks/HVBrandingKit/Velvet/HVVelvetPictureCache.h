#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/Graphics/Geometry.h"

#include <cstddef>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class BitmapContext;
}

namespace hv {

// The finished pictures of velvet effects, kept while their inputs do not
// change: the branded panel draws the same still velvet behind every frame of
// its water, and a GPU pass for each would cost far more than the picture
// needs. Each place a velvet is drawn (its function, what is drawn, its sizes
// and scales) has one slot holding its latest picture with the inputs it was
// made from, so a moving velvet reuses one bitmap and keeps nothing stale.
// Slots beyond `maximumSlots` or `byteBudget` are dropped, least recently
// used first. [main thread]
class HV_EXPORT HVVelvetPictureCache {
public:
    // Where a picture is drawn: what stays the same while a velvet moves.
    struct Place {
        std::string function;
        std::string content; // what the effect's layer shows (a cloth's finish, say)
        platform::Size size;
        platform::Size maximumSampleOffset;
        double scale = 1;
        double layerScale = 0;
        friend bool operator==(const Place&, const Place&) = default;
    };

    static constexpr std::size_t maximumSlots = 16;
    static constexpr std::size_t byteBudget = std::size_t(32) << 20;

    HVVelvetPictureCache();
    ~HVVelvetPictureCache();
    HVVelvetPictureCache(const HVVelvetPictureCache&) = delete;
    HVVelvetPictureCache& operator=(const HVVelvetPictureCache&) = delete;

    // The picture made at `place` from exactly `arguments` (compared bit for
    // bit), or null.
    const platform::BitmapContext* find(const Place& place, const std::vector<float>& arguments);
    // The bitmap of `place`'s slot, to be drawn into anew (null when there is
    // none yet); the slot holds no picture until keep().
    std::unique_ptr<platform::BitmapContext> take(const Place& place);
    // Keeps `picture` as `place`'s picture made from `arguments`; the kept
    // picture (null for none).
    const platform::BitmapContext* keep(const Place& place, std::vector<float> arguments, std::unique_ptr<platform::BitmapContext> picture);
    void clear();

    std::size_t slotCount() const { return m_slots.size(); }

private:
    struct Slot {
        Place place;
        std::vector<float> arguments;
        std::unique_ptr<platform::BitmapContext> picture;
    };
    std::list<Slot>::iterator slot(const Place& place);
    void trim();

    std::list<Slot> m_slots; // most recently used first
};

} // namespace hv
