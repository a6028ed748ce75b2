/*
 * Computes where one letter stands at a given progress, without keeping any state. The public
 * function settles the hidden, resting and reduced-motion cases first and turns progress into a
 * time t that climbs to 1 while entering and falls back to 0 while leaving. The style's formula
 * then works from t, and each formula arrives at the resting pose at t = 1, so the mark does not
 * jump where motion meets rest.
 */
#include "Frameworks/HVBrandingKit/Wordmarks/Ice/HVIceWordmarkAnimation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace hv {

namespace {

constexpr double pi = std::numbers::pi;
constexpr double enterEnd = 0.4;
constexpr long lastLetterPosition = 8;

// An angle brought into 0...2π with the truncating remainder, so large
// phases keep their precision in the sine and cosine.
double wrappedPhase(double radians)
{
    const double wrapped = std::fmod(radians, 2 * pi);
    // The truncating remainder keeps the sign of its input, so a negative angle needs one more
    // turn: −1 becomes about 5.28.
    return wrapped < 0 ? wrapped + 2 * pi : wrapped;
}

// The moment within the entrance: the phase time t (1 at rest) and whether
// the mark is entering or leaving.
struct Moment {
    double t;
    bool entering;
};

HVIceWordmarkPose dropBounce(const Moment& m, HVIceWordmarkPose pose)
{
    // Leaving, t falls from 1 to 0 and the mark speeds up downward to 0.7. Entering, it falls from
    // −0.7 above to 0.4 below at t = 0.52, where both branches give 0.4, then eases back up to 0.
    if (!m.entering)
        pose.y = 0.7 * (1 - m.t) * (1 - m.t);
    else if (m.t < 0.52)
        pose.y = 1.1 * (m.t / 0.52) * (m.t / 0.52) - 0.7;
    else
        pose.y = 0.4 * std::pow(1 - (m.t - 0.52) / 0.48, 2);
    return pose;
}

HVIceWordmarkPose moving(HVIceWordmarkAnimation animation, const Moment& m, long letter)
{
    // Smoothstep: s starts and ends with zero speed, and a is the distance still to go. At t =
    // 0.25, s = 0.0625 × 2.5 = 0.156 and a = 0.844.
    const double s = m.t * m.t * (3 - 2 * m.t);
    const double a = 1 - s;
    const long position = std::clamp(letter, 0L, lastLetterPosition);
    const double L = static_cast<double>(position);
    const double side = position % 2 == 0 ? -1 : 1;
    const double direction = m.entering ? -1 : 1; // −1 entering, +1 leaving
    // Full opacity is reached at t = 0.2, which is progress 0.08 on the way in and 0.92 on the way
    // out.
    auto pose = HVIceWordmarkPose::identity(std::min(5 * m.t, 1.0));
    switch (animation) {
    case HVIceWordmarkAnimation::dropBounce:
        return dropBounce(m, pose);
    case HVIceWordmarkAnimation::growShrink:
        pose.scaleX = pose.scaleY = s;
        return pose;
    case HVIceWordmarkAnimation::tumble:
        // Letter 4 is the middle of 0...8 and stays in its column; letter 0 starts 0.52 of the
        // canvas to the left, letter 8 as far to the right.
        pose.x = 0.13 * (L - 4) * a;
        pose.y = 0.75 * a * direction;
        pose.rotation = side * (2.5 + 0.17 * L) * a;
        return pose;
    case HVIceWordmarkAnimation::softFocus:
        pose.opacity = s;
        pose.blur = 22 * a;
        return pose;
    case HVIceWordmarkAnimation::ribbon:
        pose.scaleX = s;
        return pose;
    case HVIceWordmarkAnimation::orbit: {
        const double angle = wrappedPhase(1.4 * pi * a);
        pose.x = 0.6 * a * std::sin(angle);
        pose.y = -0.65 * a * std::cos(angle);
        pose.scaleX = pose.scaleY = 1 - 0.6 * a;
        pose.rotation = -0.6 * a;
        return pose;
    }
    case HVIceWordmarkAnimation::hinge:
        pose.scaleY = std::sin(wrappedPhase(pi * m.t / 2));
        pose.rotation = 0.2 * a * direction;
        return pose;
    case HVIceWordmarkAnimation::opposingGlide:
        // Even letters come in from the left and leave to the right, odd ones the other way, so
        // each letter keeps its direction across the rest.
        pose.x = m.entering ? side * a : -side * a;
        return pose;
    case HVIceWordmarkAnimation::wave: {
        const double phase = wrappedPhase(0.7 * L + 3 * pi * m.t);
        pose.x = 0.8 * a * direction;
        pose.y = 0.2 * a * std::sin(phase);
        pose.rotation = 0.25 * a * std::cos(phase);
        return pose;
    }
    case HVIceWordmarkAnimation::frost:
        // Replaces the fade set above, so the growing reveal alone brings the mark in.
        pose.opacity = 1;
        pose.reveal = s;
        return pose;
    }
    return pose;
}

} // namespace

HVIceWordmarkPose HVIceWordmarkAnimationCases::pose(HVIceWordmarkAnimation animation, double progress, long letter, bool reduceMotion)
{
    if (!std::isfinite(progress) || progress <= 0 || progress >= 1)
        return HVIceWordmarkPose::identity(0);
    Moment moment { progress / enterEnd, true };
    if (progress >= enterEnd) {
        // Counts back from the end: progress 0.8 gives t = 0.5, while 0.5 gives 1.25, which is
        // still the rest.
        moment = { (1 - progress) / enterEnd, false };
        if (moment.t >= 1)
            return HVIceWordmarkPose::identity(1);
    }
    // Tested after the hidden and resting cases, so those are the same with or without reduced
    // motion.
    if (reduceMotion) {
        const double s = moment.t * moment.t * (3 - 2 * moment.t);
        return HVIceWordmarkPose::identity(s);
    }
    return moving(animation, moment, letter);
}

} // namespace hv
