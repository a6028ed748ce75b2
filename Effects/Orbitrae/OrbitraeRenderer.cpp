#include "Orbitrae/OrbitraeRenderer.h"

#include "HVCoreScreenSaver/Runtime/HVGeometry.h"
#include "Orbitrae/OrbitraeConfiguration.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/GraphicsContext.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace hv {

namespace {

constexpr const char* countKey = "OrbitraeStartingPlanetNumber";

// Two bodies touch when they are closer than twice the sum of the square
// roots of their masses.
bool touching(double d2, double rootA, double rootB)
{
    const double reach = 2 * (rootA + rootB);
    return reach * reach > d2;
}

// Merges body b into body a, conserving mass and momentum; a stays where it is.
void merge(OrbitraeRenderer::Body& a, const OrbitraeRenderer::Body& b)
{
    const double total = a.mass + b.mass;
    a.vx = (a.vx * a.mass + b.vx * b.mass) / total;
    a.vy = (a.vy * a.mass + b.vy * b.mass) / total;
    a.mass = total;
}

// Pulls a and b toward each other, each by the other's mass, with the
// strength 32 / max(d², 16)^1.5. The power is taken as a power: m × √m
// rounds twice and differs in the last bit for about a quarter of all
// distances, and the simulation is chaotic enough that such a bit sends it
// down another path within tens of steps.
void attract(OrbitraeRenderer::Body& a, OrbitraeRenderer::Body& b, double dx, double dy, double d2)
{
    const double f = 32 / std::pow(std::max(d2, 16.0), 1.5);
    a.vx += b.mass * dx * f;
    a.vy += b.mass * dy * f;
    b.vx -= a.mass * dx * f;
    b.vy -= a.mass * dy * f;
}

void interact(std::vector<OrbitraeRenderer::Body>& bodies)
{
    for (std::size_t a = 0; a < bodies.size(); ++a) {
        double rootA = std::sqrt(bodies[a].mass);
        for (std::size_t b = a + 1; b < bodies.size();) {
            const double dx = bodies[b].x - bodies[a].x;
            const double dy = bodies[b].y - bodies[a].y;
            const double d2 = dx * dx + dy * dy;
            if (touching(d2, rootA, std::sqrt(bodies[b].mass))) {
                merge(bodies[a], bodies[b]);
                rootA = std::sqrt(bodies[a].mass);
                // The next body moves down into place b.
                bodies.erase(bodies.begin() + static_cast<std::ptrdiff_t>(b));
            } else {
                attract(bodies[a], bodies[b], dx, dy, d2);
                ++b;
            }
        }
    }
}

// The first body heavier than 0.65 × the starting count flies apart into a
// ring of equal fragments, while the list has room for them.
void breakUp(std::vector<OrbitraeRenderer::Body>& bodies, std::int64_t startingCount)
{
    const double threshold = 0.65 * static_cast<double>(startingCount);
    const auto heavy = std::find_if(bodies.begin(), bodies.end(), [threshold](const auto& body) { return body.mass > threshold; });
    if (heavy == bodies.end() || bodies.size() > OrbitraeRenderer::largestBodyCount - 2)
        return;
    const OrbitraeRenderer::Body whole = *heavy;
    bodies.erase(heavy);
    // The mass is at most the total of the starting bodies; the clamp keeps
    // the conversion defined whatever it is.
    const double room = static_cast<double>(OrbitraeRenderer::largestBodyCount - bodies.size());
    const auto n = static_cast<int>(std::min(room, std::clamp(std::floor(whole.mass), 0.0, room)));
    for (int j = 0; j < n; ++j) {
        const double angle = 2.0 * j * std::numbers::pi / n;
        const double c = std::cos(angle);
        const double s = std::sin(angle);
        bodies.push_back({ whole.x + c * n * 1.5, whole.y + s * n * 1.5, whole.vx + 6 * c, whole.vy + 6 * s, whole.mass / n });
    }
}

} // namespace

std::shared_ptr<OrbitraeRenderer> OrbitraeRenderer::make(std::shared_ptr<platform::Bundle> bundle, const HVPreferences::Reader& read)
{
    return std::make_shared<OrbitraeRenderer>(bundle, read);
}

OrbitraeRenderer::OrbitraeRenderer(const std::shared_ptr<platform::Bundle>&, const HVPreferences::Reader& read)
    : HVEffectRenderer(orbitraeControls(), "OrbitraeFrameRate", read)
{
}

OrbitraeRenderer::~OrbitraeRenderer() = default;

std::vector<OrbitraeRenderer::Body> OrbitraeRenderer::startingBodies(HVRandom& rng, std::int64_t count)
{
    std::vector<Body> bodies;
    bodies.reserve(largestBodyCount);
    for (std::int64_t i = 0; i < count; ++i) {
        const double x0 = rng.unit();
        const double y0 = rng.unit();
        const double vx = rng.between(-3, 3);
        const double vy = rng.between(-3, 3);
        bodies.push_back({ x0 * worldWidth, y0 * worldHeight, vx, vy, 1.0 });
    }
    if (bodies.empty())
        return bodies;
    double sumX = 0;
    double sumY = 0;
    for (const Body& body : bodies) {
        sumX += body.vx;
        sumY += body.vy;
    }
    const double meanX = sumX / static_cast<double>(bodies.size());
    const double meanY = sumY / static_cast<double>(bodies.size());
    for (Body& body : bodies) {
        body.vx -= meanX;
        body.vy -= meanY;
    }
    return bodies;
}

void OrbitraeRenderer::simulate(std::vector<Body>& bodies, std::int64_t startingCount)
{
    for (Body& body : bodies) {
        body.x = HVGeometry::wrap(body.x + body.vx, worldWidth);
        body.y = HVGeometry::wrap(body.y + body.vy, worldHeight);
    }
    interact(bodies);
    breakUp(bodies, startingCount);
}

void OrbitraeRenderer::start(const CycleKey& key)
{
    m_key = key;
    m_running.rng = HVRandom(key.seed + key.cycle * cycleStride);
    m_running.step = 0;
    m_running.bodies = startingBodies(m_running.rng, key.startingCount);
    m_snapshots.assign(1, m_running);
}

void OrbitraeRenderer::restoreNearest(std::int64_t target)
{
    const auto wanted = static_cast<std::size_t>(target / snapshotInterval);
    const std::size_t nearest = std::min(wanted, m_snapshots.size() - 1);
    const std::int64_t snapshotStep = static_cast<std::int64_t>(nearest) * snapshotInterval;
    if (m_running.step > target || m_running.step < snapshotStep)
        m_running = m_snapshots[nearest];
}

void OrbitraeRenderer::advance(const HVFrame& frame)
{
    const std::uint64_t tick = HVGeometry::tick(frame, framesPerSecond());
    const CycleKey key { frame.seed, tick / cycleLength, preferences()[countKey] };
    const auto target = static_cast<std::int64_t>(tick % cycleLength);
    if (m_running.step < 0 || m_snapshots.empty() || !(key == m_key))
        start(key);
    restoreNearest(target);
    while (m_running.step < target) {
        simulate(m_running.bodies, key.startingCount);
        ++m_running.step;
        // Snapshots are taken in order as the cycle first passes them.
        if (m_running.step % snapshotInterval == 0 && m_snapshots.size() == static_cast<std::size_t>(m_running.step / snapshotInterval))
            m_snapshots.push_back(m_running);
    }
}

void OrbitraeRenderer::reset()
{
    m_running = Simulation {};
    m_snapshots.clear();
}

void OrbitraeRenderer::render(platform::Rect rect, const HVFrame& frame)
{
    platform::GraphicsContext* context = beginFrame(rect);
    if (!context)
        return;
    advance(frame);
    if (m_running.bodies.empty())
        return;

    const double w = rect.width();
    const double h = rect.height();
    const double k = std::min(w / worldWidth, h / worldHeight);
    const platform::Color halo = platform::Color::grey(0.7, 0.15);
    const platform::Color white = platform::Color::white();
    platform::GraphicsStateSaver saved(*context);
    for (const Body& body : m_running.bodies) {
        const double r = std::max(0.8, 2 * std::sqrt(body.mass) * k);
        const double cx = rect.minX() + body.x / worldWidth * w;
        const double cy = rect.minY() + body.y / worldHeight * h;
        context->setFillColor(halo);
        context->fillEllipse({ { cx - 2 * r, cy - 2 * r }, { 4 * r, 4 * r } });
        context->setFillColor(white);
        context->fillEllipse({ { cx - r, cy - r }, { 2 * r, 2 * r } });
    }
}

} // namespace hv
