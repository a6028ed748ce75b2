/*
 * Moves one icon of a burst: the constructor draws the starting state for its style, and advance()
 * carries it forward until its lifetime ends. Spiral and looping icons get their position directly
 * from their age, while the other styles add up small steps of velocity and acceleration, during
 * which marbles bounce and darts pause. Random values come from the caller's source in a fixed
 * order, so adding, dropping or swapping a draw changes the flight that a repeatable source
 * produces. Y grows upwards, so gravity is negative.
 */
#include "Frameworks/HVBrandingKit/Panels/IconBurst/HVAboutParticleMotion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace hv {

namespace {

constexpr double twoPi = 2 * std::numbers::pi;
// Time left over below this counts as none, so rounding residue does not cost another step.
constexpr double epsilon = 0.000001;
// The longest step outside dartAndPause; an advance of 0.05 seconds is cut into about six, with a
// bounce test after each for marbles.
constexpr double integrationStep = 1.0 / 120;
constexpr double exitMargin = 128;

HVAboutVector polar(double length, double angle)
{
    return { length * std::cos(angle), length * std::sin(angle) };
}

double degrees(double value)
{
    return value * std::numbers::pi / 180;
}

// The whole part of a draw already kept inside [0, limit + 1], as an index.
int wholePart(double value, int limit)
{
    // A draw of exactly 4 with a limit of 3 would floor to 4, one past the last index; the clamp
    // makes it 3.
    return std::clamp(static_cast<int>(std::floor(value)), 0, limit);
}

// A cubic curve that starts at p0 and ends at p3; halfway, the weights are 1/8, 3/8, 3/8 and 1/8.
platform::Point bezier(const platform::Point& p0, const platform::Point& p1, const platform::Point& p2, const platform::Point& p3, double s)
{
    const double u = 1 - s;
    const double a = u * u * u;
    const double b = 3 * u * u * s;
    const double c = 3 * u * s * s;
    const double d = s * s * s;
    return { a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y };
}

} // namespace

double HVAboutParticleMotion::lifetime(HVAboutAnimationStyle style)
{
    switch (style) {
    case HVAboutAnimationStyle::tossedIcons:
        return 6;
    case HVAboutAnimationStyle::bouncingMarbles:
        return 30;
    case HVAboutAnimationStyle::looping:
        // Must agree with the 3.2 in advance(), which spreads the path over this time.
        return 3.2;
    case HVAboutAnimationStyle::radial:
    case HVAboutAnimationStyle::cardinalSlingshot:
    case HVAboutAnimationStyle::dartAndPause:
    case HVAboutAnimationStyle::spiral:
        break;
    }
    return 16;
}

HVAboutParticleMotion::HVAboutParticleMotion(HVAboutAnimationStyle style, platform::Point origin, const platform::Rect& bounds, int index,
                                             const HVAboutRandomSource& random)
    : style(style)
    , origin(origin)
    , position(origin)
{
    const auto r = [&](double lower, double upper) { return drawClamped(random, lower, upper); };
    switch (style) {
    case HVAboutAnimationStyle::tossedIcons: {
        const double vx = r(-220, 220);
        const double vy = r(220, 480);
        spin = r(-2.5, 2.5);
        velocity = { vx, vy };
        // An icon tossed up at 420 rises for one second and peaks 210 points above its origin.
        acceleration = { 0, -420 };
        break;
    }
    case HVAboutAnimationStyle::radial: {
        // Drawn in its own statement because C++ leaves the order of evaluating function arguments
        // open.
        const double speed = r(220, 480);
        velocity = polar(speed, r(0, twoPi));
        break;
    }
    case HVAboutAnimationStyle::cardinalSlingshot: {
        const int k = wholePart(r(0, 4), 3);
        const double speed = r(440, 480);
        constexpr HVAboutVector directions[] { { 1, 0 }, { 0, 1 }, { -1, 0 }, { 0, -1 } };
        const auto& u = directions[k];
        velocity = { speed * u.dx, speed * u.dy };
        // The pull opposes the launch: at a speed of 440 the icon turns after 1.1 seconds, 242
        // points out, then flies back through the origin and away on the other side.
        acceleration = { -400 * u.dx, -400 * u.dy };
        break;
    }
    case HVAboutAnimationStyle::dartAndPause: {
        const double speed = r(300, 580);
        velocity = polar(speed, r(0, twoPi));
        phaseRemaining = r(0.5, 0.95);
        isMoving = true;
        break;
    }
    case HVAboutAnimationStyle::looping: {
        // The path has seven points: the origin, five random ones and an exit beyond one edge.
        // They form two cubic curves that share the fourth point.
        controlPoints.push_back(origin);
        for (int point = 0; point < 5; ++point) {
            const double x = r(bounds.minX(), bounds.maxX());
            const double y = r(bounds.minY(), bounds.maxY());
            controlPoints.push_back({ x, y });
        }
        // Both coordinates are drawn although one goes unused, so each exit side consumes the same
        // number of draws.
        const double ex = r(bounds.minX(), bounds.maxX());
        const double ey = r(bounds.minY(), bounds.maxY());
        switch (wholePart(r(0, 4), 4)) {
        case 0:
            controlPoints.push_back({ bounds.minX() - exitMargin, ey });
            break;
        case 1:
            controlPoints.push_back({ bounds.maxX() + exitMargin, ey });
            break;
        case 2:
            controlPoints.push_back({ ex, bounds.minY() - exitMargin });
            break;
        default:
            controlPoints.push_back({ ex, bounds.maxY() + exitMargin });
            break;
        }
        break;
    }
    case HVAboutAnimationStyle::spiral: {
        // A negative index still picks one of the six arms.
        const int arm = ((index % 6) + 6) % 6;
        // The arms lie at 30, 90, 150, 210, 270 and 330 degrees; index -1 gives arm 5, at 330. The
        // 26 points below match the distance advance() has at time zero, so the icon does not
        // jump.
        initialAngle = degrees(arm * 60.0 + 30);
        position = { origin.x + 26 * std::cos(initialAngle), origin.y + 26 * std::sin(initialAngle) };
        break;
    }
    case HVAboutAnimationStyle::bouncingMarbles: {
        double vx = r(-390, 390);
        const double vy = r(150, 420);
        // Keeps marbles from bouncing almost on the spot: a draw of -20 becomes -60.
        if (std::fabs(vx) < 60)
            vx = vx >= 0 ? 60 : -60;
        velocity = { vx, vy };
        acceleration = { 0, -900 };
        break;
    }
    }
}

int HVAboutParticleMotion::advance(double dt, const platform::Rect& bounds, double radius, const HVAboutRandomSource& random)
{
    if (!std::isfinite(dt) || dt <= 0)
        return 0;
    const double life = lifetime(style);
    const double t = age + dt;
    age = std::min(t, life);
    // The last step only pins the age; the position stays where the previous step left it, and
    // later calls end here too.
    if (t >= life)
        return 0;
    rotation += spin * dt;
    switch (style) {
    case HVAboutAnimationStyle::spiral: {
        const double angle = initialAngle + degrees(80 * t);
        // After one second the icon is 266 points out and has turned 80 degrees.
        const double distance = 26 + 80 * t + 160 * t * t;
        position = { origin.x + distance * std::cos(angle), origin.y + distance * std::sin(angle) };
        return 0;
    }
    case HVAboutAnimationStyle::looping: {
        // The second curve reads points 3 to 6, so all seven must exist.
        if (controlPoints.size() < 7)
            return 0;
        const double u = std::min(2 * t / 3.2, 2.0);
        // At 2.4 seconds u is 1.5, the middle of the second curve; the cap keeps u = 2 from asking
        // for a third.
        const int segment = std::min(static_cast<int>(u), 1);
        const auto first = controlPoints.begin() + 3 * segment;
        position = bezier(first[0], first[1], first[2], first[3], u - segment);
        return 0;
    }
    default:
        return integrate(dt, bounds, radius, random);
    }
}

int HVAboutParticleMotion::integrate(double dt, const platform::Rect& bounds, double radius, const HVAboutRandomSource& random)
{
    if (dt <= epsilon)
        return 0;
    double remaining = dt;
    int bounces = 0;
    while (remaining > epsilon) {
        // A dart's step is cut at the end of its phase, so the pause or the next dart starts right
        // there.
        const double h = style == HVAboutAnimationStyle::dartAndPause ? std::min(phaseRemaining, remaining) : std::min(integrationStep, remaining);
        if (isMoving) {
            // Position moves before velocity changes, because the formula needs the speed at the
            // start of the step.
            position.x += velocity.dx * h + 0.5 * acceleration.dx * h * h;
            position.y += velocity.dy * h + 0.5 * acceleration.dy * h * h;
            velocity.dx += acceleration.dx * h;
            velocity.dy += acceleration.dy * h;
        }
        remaining -= h;
        if (style == HVAboutAnimationStyle::dartAndPause) {
            phaseRemaining -= h;
            if (phaseRemaining <= epsilon)
                endDartPhase(random);
        }
        if (style == HVAboutAnimationStyle::bouncingMarbles)
            bounces += bounceMarble(bounds, radius);
    }
    return bounces;
}

void HVAboutParticleMotion::endDartPhase(const HVAboutRandomSource& random)
{
    isMoving = !isMoving;
    // Kept at half a second or more, so every phase ends the step loop's
    // sub-steps in a bounded number of turns.
    phaseRemaining = drawClamped(random, 0.5, 0.95);
    // A pause uses one draw and keeps the old velocity unused; a new dart uses three.
    if (!isMoving)
        return;
    const double angle = drawClamped(random, 0, twoPi);
    velocity = polar(drawClamped(random, 300, 580), angle);
}

int HVAboutParticleMotion::bounceMarble(const platform::Rect& bounds, double radius)
{
    int bounces = 0;
    // The side walls act only while the marble's lower edge is at least 100 points above the
    // floor; lower down it can leave sideways.
    if (position.y - radius >= bounds.minY() + 100) {
        // Testing the direction as well keeps a marble already heading back from being turned
        // round again.
        if (position.x - radius < bounds.minX() && velocity.dx < 0) {
            position.x = bounds.minX() + radius;
            velocity.dx = -velocity.dx;
            ++bounces;
        }
        if (position.x + radius > bounds.maxX() && velocity.dx > 0) {
            position.x = bounds.maxX() - radius;
            velocity.dx = -velocity.dx;
            ++bounces;
        }
    }
    if (position.y - radius < bounds.minY() && velocity.dy < 0) {
        position.y = bounds.minY() + radius;
        velocity.dy *= -0.8;
        ++bounces;
        // Each bounce keeps 80 percent of the speed: an impact at 300 leaves at 240, and one
        // slower than 37.5 ends the bouncing. Gravity must go too, or the marble would sink and
        // hit the floor again; its sideways speed stays, so it rolls on.
        if (velocity.dy < 30) {
            velocity.dy = 0;
            acceleration.dy = 0;
            isRolling = true;
        }
    }
    return bounces;
}

} // namespace hv
