#include "Frameworks/HVBrandingKit/Velvet/HVVelvetPreferencesModel.h"
#include "Platform/Foundation/InMemoryDefaultsStore.h"
#include "Platform/Foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <vector>

namespace HVVelvetPreferencesTests {

using namespace hv;
using platform::Value;

namespace {

const HVVelvetPreferenceKeys keys { "GameVelvet", "GameVelvetLastFinish" };

struct Draw {
    std::vector<HVRainbowGlassFinish> offered;
    HVRainbowGlassFinish answer;

    HVVelvetPreferencesModel::Choose choose()
    {
        return [this](std::span<const HVRainbowGlassFinish> candidates) {
            offered.assign(candidates.begin(), candidates.end());
            return answer;
        };
    }
};

std::vector<HVRainbowGlassFinish> allBut(std::optional<HVRainbowGlassFinish> excluded)
{
    std::vector<HVRainbowGlassFinish> list;
    for (auto finish : HVRainbowGlassFinishCases::allCases())
        if (finish != excluded)
            list.push_back(finish);
    return list;
}

TEST(HVVelvetPreferencesModel, StoredChoicesAndTheLaunchesRandomDraw)
{
    using F = HVRainbowGlassFinish;
    using M = HVVelvetMaterial;
    struct Case {
        const char* what;
        Value::Dictionary snapshot;
        F answer;
        std::string selection;
        std::optional<F> excluded;
        M material;
        F finish;
    };
    const Case cases[] {
        { "empty", {}, F::green, "random", std::nullopt, M::green, F::green },
        { "orange without a last finish", { { "GameVelvet", Value("orange") } }, F::blue, "orange", F::orange, M::orange, F::orange },
        { "random after violet", { { "GameVelvet", Value("random") }, { "GameVelvetLastFinish", Value("violet") } }, F::ice, "random",
            F::violet, M::ice, F::ice },
        { "black takes the random finish", { { "GameVelvet", Value("black") } }, F::yellow, "black", std::nullopt, M::black, F::yellow },
        { "capitals", { { "GameVelvet", Value("Orange") } }, F::red, "random", std::nullopt, M::red, F::red },
        { "a number", { { "GameVelvet", Value(3) } }, F::red, "random", std::nullopt, M::red, F::red },
        { "an empty text", { { "GameVelvet", Value("") } }, F::indigo, "random", std::nullopt, M::indigo, F::indigo },
        { "the draw returns the last finish", { { "GameVelvetLastFinish", Value("red") } }, F::red, "random", F::red, M::orange,
            F::orange },
        { "a last finish of the wrong type", { { "GameVelvetLastFinish", Value(true) } }, F::violet, "random", std::nullopt, M::violet,
            F::violet },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Draw draw { {}, c.answer };
        std::vector<std::pair<std::string, Value>> written;
        HVVelvetPreferencesModel model(c.snapshot, keys, draw.choose(),
            { [&](std::string_view key, const Value& value) { written.emplace_back(key, value); }, {} });
        EXPECT_EQ(draw.offered, allBut(c.excluded));
        EXPECT_EQ(model.selection(), c.selection);
        EXPECT_EQ(model.material(), c.material);
        EXPECT_EQ(model.finish(), c.finish);
        ASSERT_EQ(written.size(), 1u);
        EXPECT_EQ(written[0].first, "GameVelvetLastFinish");
        EXPECT_EQ(written[0].second, Value(rawValue(c.material)));
    }
}

TEST(HVVelvetPreferencesModel, SelectingPublishesWhatChangedAndAlwaysWritesBothKeysInOneSave)
{
    auto store = std::make_shared<platform::InMemoryDefaultsStore>();
    Draw draw { {}, HVRainbowGlassFinish::green };
    auto model = HVVelvetPreferencesModel::make(std::make_shared<platform::UserDefaults>(store), keys, draw.choose());
    int published = 0;
    model->selectionPublisher().add([&](const std::string&) { ++published; });
    model->materialPublisher().add([&](HVVelvetMaterial) { ++published; });
    model->finishPublisher().add([&](HVRainbowGlassFinish) { ++published; });
    const int savesAtStart = store->saveCount();

    model->select("blue");
    EXPECT_EQ(published, 3);
    EXPECT_EQ(store->saveCount(), savesAtStart + 1);
    EXPECT_EQ(store->savedValues().at("GameVelvet"), Value("blue"));
    EXPECT_EQ(store->savedValues().at("GameVelvetLastFinish"), Value("blue"));
    model->select("blue");
    EXPECT_EQ(published, 3);
    EXPECT_EQ(store->saveCount(), savesAtStart + 2);

    model->select("rainbowWave");
    EXPECT_EQ(model->material(), HVVelvetMaterial::rainbowWave);
    EXPECT_EQ(model->finish(), HVRainbowGlassFinish::green);
    model->select("no such velvet");
    EXPECT_EQ(model->selection(), "random");
    EXPECT_EQ(model->material(), HVVelvetMaterial::green);
    EXPECT_EQ(store->savedValues().at("GameVelvet"), Value("random"));
    EXPECT_EQ(store->savedValues().at("GameVelvetLastFinish"), Value("green"));
}

} // namespace

} // namespace HVVelvetPreferencesTests
