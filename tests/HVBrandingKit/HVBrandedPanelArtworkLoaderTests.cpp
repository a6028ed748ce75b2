/*
 * Checks when the artwork loader reads an image, publishes a change and reports a failure, first
 * on the loader alone and then through a panel shown in a window. The loader tests pass in a
 * reader function and count its calls, so a repeated source can be told from a changed one. The
 * panel tests give the loader a reader that fails, and follow the diagnostic to the caller's
 * handler or, with no handler, to the log. The log must be captured before the panel enters its
 * window, because that is when the artwork loads.
 */
#include "Frameworks/HVBrandingKit/Panels/BrandedPanel/HVBrandedPanel.h"
#include "Frameworks/HVBrandingKit/Panels/BrandedPanel/HVBrandedPanelArtworkLoader.h"
#include "Platform/Foundation/Log.h"
#include "Platform/UI/Window.h"

#include <gtest/gtest.h>

#include <map>

namespace HVBrandedPanelArtworkLoaderTests {

using namespace hv;

namespace {

// Gives an image for every asset name but "missing", counting reads per name.
class CountingReader {
public:
    // The returned function keeps a pointer to this counter, so the counter must outlive the
    // loader; the tests declare it first.
    HVBrandedPanelArtworkLoader::ImageReader reader()
    {
        return [this](const HVBrandingImageSource& source) -> std::optional<platform::Image> {
            // The result of as is used without a null check, so this reader accepts asset name
            // sources only.
            const auto& name = source.as<HVBrandingImageSource::AssetName>()->name;
            // Counted before the outcome is known, so a failed read counts too.
            ++reads[name];
            if (name == "missing")
                return std::nullopt;
            return platform::Image::make(1, 1, { 255, 255, 255, 255 });
        };
    }
    std::map<std::string, int> reads;
};

const auto a = HVBrandingImageSource::assetName("a");
const auto b = HVBrandingImageSource::assetName("b");
const auto missing = HVBrandingImageSource::assetName("missing");

} // namespace

TEST(HVBrandedPanelArtworkLoader, LoadsOncePerChangeOfSource)
{
    CountingReader counter;
    HVBrandedPanelArtworkLoader loader(counter.reader());
    int published = 0;
    loader.onImageChange = [&] { ++published; };
    std::vector<HVBrandedPanelDiagnostic> reports;
    const auto report = [&](const HVBrandedPanelDiagnostic& d) { reports.push_back(d); };

    // The first call reads "a" and publishes; the second has the same source, so reads and
    // publications both stay at 1.
    loader.load(a, report);
    loader.load(a, report);
    EXPECT_EQ(counter.reads["a"], 1);
    EXPECT_EQ(published, 1);
    // Only the latest source is remembered: going to "b" and back reads "a" a second time.
    loader.load(b, report);
    loader.load(a, report);
    EXPECT_EQ(counter.reads["a"], 2);
    EXPECT_EQ(counter.reads["b"], 1);
    EXPECT_TRUE(loader.image());

    // An absent source clears the image and reports nothing; again, nothing happens.
    loader.load(std::nullopt, report);
    EXPECT_FALSE(loader.image());
    // Four publications: a, b, a again, and the clearing.
    EXPECT_EQ(published, 4);
    loader.load(std::nullopt, report);
    EXPECT_EQ(published, 4);
    EXPECT_TRUE(reports.empty());
}

TEST(HVBrandedPanelArtworkLoader, AFirstAbsentSourceMarksTheLoadWithoutReport)
{
    HVBrandedPanelArtworkLoader loader([](const HVBrandingImageSource&) { return std::nullopt; });
    EXPECT_FALSE(loader.didLoad());
    int reports = 0;
    loader.load(std::nullopt, [&](const HVBrandedPanelDiagnostic&) { ++reports; });
    // The source is empty here, so didLoad is what shows that a load took place.
    EXPECT_TRUE(loader.didLoad());
    EXPECT_FALSE(loader.source());
    EXPECT_EQ(reports, 0);
}

TEST(HVBrandedPanelArtworkLoader, AnUnusableSourceIsReportedOnceAndNotRetried)
{
    CountingReader counter;
    HVBrandedPanelArtworkLoader loader(counter.reader());
    std::vector<HVBrandedPanelDiagnostic> reports;
    const auto report = [&](const HVBrandedPanelDiagnostic& d) { reports.push_back(d); };
    loader.load(missing, report);
    loader.load(missing, report);
    // Stops the test here if nothing was reported, since reports[0] is used next.
    ASSERT_EQ(reports.size(), 1u);
    const auto* artwork = reports[0].as<HVBrandedPanelDiagnostic::ArtworkUnavailable>();
    ASSERT_NE(artwork, nullptr);
    EXPECT_EQ(artwork->source, missing);
    EXPECT_EQ(counter.reads["missing"], 1);
    // Only a change of source loads again.
    loader.load(a, report);
    loader.load(missing, report);
    // Loading "a" in between makes "missing" a new source again, hence a second read and a second
    // report.
    EXPECT_EQ(counter.reads["missing"], 2);
    EXPECT_EQ(reports.size(), 2u);
}

namespace {

struct CapturedLog {
    // The sink's initializer runs before this body, although it is declared below, so the pointer
    // is already set.
    CapturedLog() { platform::LogSink::setShared(sink); }
    // Also runs when a failed ASSERT leaves the test early, so later tests do not log into this
    // sink.
    ~CapturedLog() { platform::LogSink::resetShared(); }
    std::vector<platform::LogEntry> errors(const std::string& category) const
    {
        std::vector<platform::LogEntry> result;
        for (const auto& entry : sink->entries()) {
            if (entry.category == category && entry.level == platform::LogLevel::Error)
                result.push_back(entry);
        }
        return result;
    }
    std::shared_ptr<platform::CaptureLogSink> sink = std::make_shared<platform::CaptureLogSink>();
};

// The standard configuration has artwork for both appearances, so showing this panel reaches the
// failing reader in either one.
std::shared_ptr<HVBrandedPanel> panelWithMissingArtwork(HVBrandedPanelDiagnosticHandler handler)
{
    auto loader = std::make_unique<HVBrandedPanelArtworkLoader>([](const HVBrandingImageSource&) { return std::nullopt; });
    return std::make_shared<HVBrandedPanel>("hV Test", HVRainbowGlassFinish::red, HVBrandedPanelConfiguration::standard(), HVSkinMotion(false, true, false),
        std::nullopt, std::move(handler), nullptr, nullptr, HVBrandedPanel::Environment {}, std::move(loader));
}

} // namespace

TEST(HVBrandedPanelDiagnostics, AHandlerReceivesTheArtworkFailureAndNothingIsLogged)
{
    CapturedLog log;
    int handled = 0;
    auto panel = panelWithMissingArtwork([&](const HVBrandedPanelDiagnostic& d) {
        handled += d.as<HVBrandedPanelDiagnostic::ArtworkUnavailable>() != nullptr;
    });
    panel->viewDidMoveToWindow(); // shown without a window: nothing loads
    EXPECT_EQ(handled, 0);
    platform::Window window({ 0, 0, 560, 440 });
    // Entering the window starts the load, and with it the single report.
    window.setContentView(panel);
    EXPECT_EQ(handled, 1);
    // Without an image there is no artwork layer at all, rather than an empty one.
    EXPECT_EQ(panel->layer(HVBrandedPanel::Layer::artwork), nullptr);
    EXPECT_TRUE(log.errors("BrandedPanel").empty());
}

TEST(HVBrandedPanelDiagnostics, WithoutAHandlerTheArtworkFailureIsOneErrorLine)
{
    CapturedLog log;
    auto panel = panelWithMissingArtwork(nullptr);
    platform::Window window({ 0, 0, 560, 440 });
    window.setContentView(panel);
    const auto errors = log.errors("BrandedPanel");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].message, "Panel artwork unavailable; retaining Velvet and controls");
    EXPECT_NE(errors[0].subsystem.find(".HVBrandingKit"), std::string::npos);
}

} // namespace HVBrandedPanelArtworkLoaderTests
