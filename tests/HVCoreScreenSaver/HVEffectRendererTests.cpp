/*
 * Checks what the base effect renderer derives from its preferences: the frame rate, the sound
 * cooldown and the volume. It also covers the default sound hooks, the reset that follows a change
 * of preferences, and subclasses that override the rate. Readers made from lambdas stand in for
 * stored settings, and small subclasses count resets or fix the rate.
 */
#include "HVCoreScreenSaver/Runtime/HVEffectRenderer.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace HVEffectRendererTests {

using namespace hv;
using platform::Value;
using Kind = HVControl::Kind;

namespace {

const std::string testRateKey = "TestFrameRate";
// The range reaches below 1 on purpose for the table: 0 and -3 are valid settings, so the lower
// limit of 1 has to come from the renderer.
const HVControl rateControl(testRateKey, "Frame rate", Kind::integer(-10, 200), 30);

// Answers for the rate key alone; an empty value behaves as if nothing were stored, which leaves
// the control's default of 30.
HVPreferences::Reader storingRate(std::optional<Value> value)
{
    return [value](const std::string& key) -> std::optional<Value> { return key == testRateKey ? value : std::nullopt; };
}

// Makes calls of the virtual reset visible as a number.
class CountingRenderer : public HVEffectRenderer {
public:
    using HVEffectRenderer::HVEffectRenderer;
    void reset() override { ++resets; }
    int resets = 0;
};

// Its preferences would give 30, so a result based on 64 proves that the override was used.
class FixedRateRenderer : public HVEffectRenderer {
public:
    FixedRateRenderer() : HVEffectRenderer({ rateControl }, testRateKey, nullptr) { }
    std::int64_t framesPerSecond() const override { return 64; }
};

} // namespace

// The rate is at least 1, and the cooldown is an eighth of it in whole frames, also at least 1: 7
// / 8 gives 0 and becomes 1, 30 / 8 gives 3, 100 / 8 gives 12.
TEST(HVEffectRenderer, RateAndCooldownFollowTheRateSetting)
{
    struct Case {
        std::optional<Value> stored;
        std::int64_t framesPerSecond;
        std::int64_t cooldown;
    };
    const Case cases[] = {
        { Value(0), 1, 1 },
        { Value(-3), 1, 1 },
        { Value(7), 7, 1 },
        { Value(16), 16, 2 },
        { Value(30), 30, 3 },
        { Value(100), 100, 12 },
        { std::nullopt, 30, 3 },
    };
    for (const auto& c : cases) {
        HVEffectRenderer renderer({ rateControl }, testRateKey, storingRate(c.stored));
        EXPECT_EQ(renderer.framesPerSecond(), c.framesPerSecond);
        EXPECT_EQ(renderer.soundCooldown(), c.cooldown);
    }
    // A rate key that belongs to none of the controls falls back to the lower limit of 1, not to
    // the rate control's default.
    EXPECT_EQ(HVEffectRenderer({ rateControl }, "NoSuchKey", nullptr).framesPerSecond(), 1);
}

// The percentage becomes a fraction: 25 gives 0.25, and the shared control's default gives 0.7. A
// renderer without that control is silent.
TEST(HVEffectRenderer, VolumeComesFromTheSharedVolumeControl)
{
    EXPECT_EQ(HVEffectRenderer({ rateControl }, testRateKey, nullptr).soundVolume(), 0.0f);
    EXPECT_FLOAT_EQ(HVEffectRenderer({ rateControl, HVSoundVolume::control() }, testRateKey, nullptr).soundVolume(), 0.7f);
    auto quarter = [](const std::string& key) -> std::optional<Value> { return key == HVSoundVolume::key ? std::optional<Value>(Value(25)) : std::nullopt; };
    EXPECT_FLOAT_EQ(HVEffectRenderer({ HVSoundVolume::control() }, testRateKey, quarter).soundVolume(), 0.25f);
}

TEST(HVEffectRenderer, BaseHooksPlayNothing)
{
    HVEffectRenderer renderer({ rateControl }, testRateKey, nullptr);
    EXPECT_TRUE(renderer.soundNames().empty());
    EXPECT_FALSE(renderer.soundEnabled());
    EXPECT_FALSE(renderer.loopSound());
    EXPECT_TRUE(renderer.sounds({ 0, 0, 10, 10 }, { 1, 30, 0 }).empty());
    EXPECT_EQ(renderer.rateKey(), testRateKey);
}

TEST(HVEffectRenderer, AssigningPreferencesResetsTheRenderer)
{
    CountingRenderer renderer({ rateControl }, testRateKey, nullptr);
    // Construction does not call reset; a subclass must set up its initial state itself.
    EXPECT_EQ(renderer.resets, 0);
    renderer.setPreferences(HVPreferences({ rateControl }, storingRate(Value(12))));
    renderer.setPreferences(HVPreferences({ rateControl }, storingRate(Value(14))));
    EXPECT_EQ(renderer.resets, 2);
    EXPECT_EQ(renderer.framesPerSecond(), 14);

    // Changing preferences in place counts as one assignment, with one reset after the callback.
    renderer.modifyPreferences([](HVPreferences& p) { p.set(testRateKey, 20); });
    EXPECT_EQ(renderer.resets, 3);
    EXPECT_EQ(renderer.framesPerSecond(), 20);

    // 99 lies within the control's range, so it would show up below if it were kept. A callback
    // that throws must leave the old preferences in force, cause no reset and pass its exception
    // on.
    EXPECT_THROW(renderer.modifyPreferences([](HVPreferences& p) {
        p.set(testRateKey, 99);
        throw std::runtime_error("abandoned");
    }),
        std::runtime_error);
    EXPECT_EQ(renderer.resets, 3);
    EXPECT_EQ(renderer.framesPerSecond(), 20);
}

// The cooldown follows the overridden rate: 64 / 8 = 8, where the stored default of 30 would give
// 3.
TEST(HVEffectRenderer, OverridesAreReachedThroughTheRendererInterface)
{
    FixedRateRenderer renderer;
    HVSaverRenderer& asRenderer = renderer;
    EXPECT_EQ(asRenderer.framesPerSecond(), 64);
    EXPECT_EQ(renderer.soundCooldown(), 8);
}

} // namespace HVEffectRendererTests
