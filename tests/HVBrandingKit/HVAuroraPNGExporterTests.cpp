/*
 * Exports short animations of the logo and checks the written PNG, the progress reports, the
 * errors and what is left in the destination folder. Two ways in are used: write returns its
 * result to the calling thread and stops through a Cancellation, while exportPNG returns at once
 * and delivers progress and completion on the main thread, so its tests must turn the main loop to
 * see an outcome. The tests that fail or cancel an export onto an existing file first put a known
 * text there and then compare it byte for byte.
 */
#include "Frameworks/HVBrandingKit/Wordmarks/Capture/HVAuroraCaptureError.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Capture/HVAuroraFrameRenderer.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Capture/HVAuroraPNGExporter.h"
#include "Platform/Foundation/BoundedFileRead.h"
#include "Platform/Foundation/Process.h"
#include "tests/HVBrandingKit/AuroraCaptureTestSupport.h"
#include "tests/Platform/PNGTestSupport.h"
#include "tests/Support/AnimatedPNGDecoding.h"
#include "tests/Support/GPUTestSupport.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <thread>

namespace HVAuroraPNGExporterTests {

using namespace hv;
using Message = HVAuroraCaptureError;

namespace {

// Reads at most 256 MiB. A failed read gives the same empty vector as an empty file, so callers
// compare with known content or assert that something was found.
std::vector<std::uint8_t> fileBytes(const std::filesystem::path& path)
{
    auto bytes = platform::readFileBounded(path.string(), 256u << 20);
    return bytes ? *bytes : std::vector<std::uint8_t> {};
}

// The names in a folder, sorted.
std::vector<std::string> folderNames(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // A directory iterator gives its entries in no fixed order; unsorted, a comparison with a list
    // of names could fail by chance.
    std::sort(names.begin(), names.end());
    return names;
}

// For values that make accepts: 64 to 1440 pixels and 4 to 60 seconds. The expectation does not
// end the function, so the value is taken even after a refusal.
HVAuroraPNGRequest request(int width, int seconds)
{
    auto made = HVAuroraPNGRequest::make(width, seconds, HVAuroraCaptureConfiguration::standard());
    EXPECT_TRUE(made);
    return *made;
}

// The first row is wrong in both values and must report the width, which shows the order of the
// checks. Frames are seconds times 20: 7 s give 140, and the longest loop of 60 s gives 1200.
TEST(HVAuroraPNGRequest, WidthFirstThenTheLoop)
{
    const struct {
        std::int64_t width, seconds;
        const char* message; // none: accepted
        std::int64_t frames;
    } table[] = {
        { 63, 3, Message::widthOutOfRange, 0 }, { 1441, 99, Message::widthOutOfRange, 0 }, { -1, 7, Message::widthOutOfRange, 0 },
        { 64, 3, Message::loopOutOfRange, 0 }, { 64, 61, Message::loopOutOfRange, 0 },
        { 64, 4, nullptr, 80 }, { 1440, 60, nullptr, 1200 }, { 300, 7, nullptr, 140 },
    };
    for (const auto& row : table) {
        SCOPED_TRACE(std::to_string(row.width) + " px, " + std::to_string(row.seconds) + " s");
        auto made = HVAuroraPNGRequest::make(row.width, row.seconds, HVAuroraCaptureConfiguration::standard());
        // Fatal, because the lines below read either the error or the value, and one of them is
        // there only if the outcome is the expected one.
        ASSERT_EQ(bool(made), row.message == nullptr);
        if (!made) {
            EXPECT_EQ(made.error().description, row.message);
            continue;
        }
        EXPECT_EQ(made->fps, 20);
        EXPECT_EQ(made->padding, 5);
        EXPECT_EQ(made->frameCount(), row.frames);
    }
}

// One export through the exporter, the main loop turned until it completes;
// the progress it reported and its result.
struct Recorded {
    std::vector<std::pair<std::int64_t, std::int64_t>> progress;
    std::optional<platform::ErrorOrSuccess> result;
    // Counted when the completion runs. Compared with the final size it tells whether a progress
    // report came in after the completion.
    std::size_t progressBeforeCompletion = 0;
};

class AuroraExport : public GPUTest {
protected:
    std::filesystem::path destination() const { return folder / "logo.png"; }
    // An earlier file at the destination, which a failed export must leave.
    void writeEarlierFile() const { platform::testing::writeFile(destination(), "an earlier logo"); }
    // Two checks for two kinds of damage: the text shows whether the destination was overwritten,
    // the list of names whether anything was left beside it.
    void expectEarlierFileAlone() const
    {
        EXPECT_EQ(auroratest::bytesAsText(fileBytes(destination())), "an earlier logo");
        EXPECT_EQ(folderNames(folder.path()), std::vector<std::string> { "logo.png" }) << "no partial file left";
    }

    static Recorded exportAndWait(HVAuroraPNGExporter& exporter, const HVAuroraPNGRequest& request, const std::filesystem::path& to,
        HVAuroraPNGExporter::ValidateDestination validate = nullptr)
    {
        // Shared with both callbacks, so a callback that comes after the wait has given up still
        // writes to a living object.
        auto recorded = std::make_shared<Recorded>();
        exporter.exportPNG(request, to.string(), std::nullopt, std::move(validate),
            [recorded](std::int64_t done, std::int64_t count) {
                EXPECT_TRUE(platform::isMainThread());
                recorded->progress.push_back({ done, count });
            },
            [recorded](const platform::ErrorOrSuccess& result) {
                EXPECT_TRUE(platform::isMainThread());
                recorded->progressBeforeCompletion = recorded->progress.size();
                recorded->result = result;
            });
        // Both callbacks run on the thread that waits here, so the record needs no lock. After a
        // timeout the result is still empty, which is why callers assert it before they look
        // inside.
        EXPECT_TRUE(runMainLoopUntil([&] { return recorded->result.has_value(); }));
        return *recorded;
    }

    platform::testing::TemporaryDirectory folder;
};

// The smallest request there is: 64 pixels and 4 s, hence 4 × 20 = 80 frames, few enough to decode
// and compare whole.
TEST_F(AuroraExport, WritesAnEndlesslyLoopingAnimationFrameByFrame)
{
    HVAuroraPNGExporter exporter;
    const auto logo = request(64, 4);
    const auto recorded = exportAndWait(exporter, logo, destination());
    // The outer value says that a completion came at all, the inner one that the export succeeded;
    // reading the second without the first would touch an empty optional.
    ASSERT_TRUE(recorded.result);
    ASSERT_TRUE(*recorded.result) << recorded.result->error().description;

    // Progress after every frame, in order, and the completion after the last.
    ASSERT_EQ(recorded.progress.size(), 80u);
    for (std::size_t i = 0; i < recorded.progress.size(); ++i)
        EXPECT_EQ(recorded.progress[i], std::make_pair(std::int64_t(i + 1), std::int64_t(80)));
    EXPECT_EQ(recorded.progressBeforeCompletion, 80u);
    EXPECT_EQ(folderNames(folder.path()), std::vector<std::string> { "logo.png" });

    // Read back chunk by chunk: loop count 0, 80 frames of 1/20 s each.
    const auto file = fileBytes(destination());
    const auto chunks = pngtest::chunks(file);
    ASSERT_FALSE(chunks.empty());
    // Counts the frame control chunks, since the number announced in acTL alone would not show
    // that so many frames follow.
    std::size_t controls = 0;
    for (const auto& chunk : chunks) {
        EXPECT_TRUE(chunk.crcMatches) << chunk.type;
        if (chunk.type == "acTL") {
            EXPECT_EQ(pngtest::readU32(chunk.data, 0), 80u) << "frames";
            EXPECT_EQ(pngtest::readU32(chunk.data, 4), 0u) << "loop for ever";
        } else if (chunk.type == "fcTL") {
            ++controls;
            // Both parts of the delay are 16-bit numbers, high byte first, behind five 4-byte
            // fields: bytes 20 and 21 give 0 × 256 + 1, bytes 22 and 23 give 0 × 256 + 20, so 1/20
            // s.
            EXPECT_EQ(chunk.data[20] * 256 + chunk.data[21], 1) << "delay numerator";
            EXPECT_EQ(chunk.data[22] * 256 + chunk.data[23], 20) << "delay denominator";
        }
    }
    EXPECT_EQ(controls, 80u);

    // Decoded independently: every frame the padded wordmark's size, a
    // transparent border, the colour straight; the first 0.75 s the plain logo.
    auto renderer = HVAuroraFrameRenderer::make(64, logo.configuration);
    ASSERT_TRUE(renderer);
    const platform::Image& ice = (*renderer)->ice();
    // The padding of 5 pixels lies on both sides, so each dimension grows by 10.
    const std::uint32_t width = std::uint32_t(ice.pixelWidth() + 10), height = std::uint32_t(ice.pixelHeight() + 10);
    const auto pictures = apngtest::decodeAnimation(file);
    ASSERT_TRUE(pictures);
    ASSERT_EQ(pictures->size(), 80u);
    // PNG stores colour that is not multiplied by alpha. The premultiplied pixels would differ
    // from the decoded ones wherever the logo is partly transparent.
    const auto straightIce = ice.unpremultipliedRGBA();
    // Cuts the border off, row by row, at 4 bytes a pixel. In a picture 74 wide, row 5 runs from
    // pixel 5 × 74 + 5 = 375 to 439, which is bytes 1500 to 1756, or 64 pixels.
    const auto interior = [&](const apngtest::Picture& picture) {
        std::vector<std::uint8_t> rows;
        for (std::uint32_t y = 5; y < height - 5; ++y)
            rows.insert(rows.end(), picture.rgba.begin() + long((y * width + 5) * 4), picture.rgba.begin() + long((y * width + width - 5) * 4));
        return rows;
    };
    for (std::size_t i = 0; i < pictures->size(); ++i) {
        const auto& picture = (*pictures)[i];
        SCOPED_TRACE(i);
        ASSERT_EQ(picture.width, width);
        ASSERT_EQ(picture.height, height);
        EXPECT_DOUBLE_EQ(picture.delay, 0.05);
        for (std::uint32_t y = 0; y < height; ++y)
            for (std::uint32_t x = 0; x < width; ++x)
                if (x < 5 || y < 5 || x >= width - 5 || y >= height - 5) {
                    // Fatal, so a wrong border stops at its first pixel and does not report
                    // thousands. Byte 3 of a pixel is its alpha.
                    ASSERT_EQ(picture.rgba[(y * width + x) * 4 + 3], 0) << "border at " << x << "," << y;
                }
        // The limit is inclusive: frame 15 is at 15/20 = 0.75 s and still held, frame 16 at 0.8 s
        // is not. Of the later frames just one, frame 40 at 2.0 s, is required to differ from the
        // plain logo.
        const bool held = double(i) / 20 <= 0.75;
        if (held) {
            EXPECT_EQ(interior(picture), straightIce);
        } else if (i == 40) {
            EXPECT_NE(interior(picture), straightIce);
        }
    }

    // The same request again gives the same bytes.
    const auto again = exportAndWait(exporter, logo, folder / "again.png");
    ASSERT_TRUE(again.result && *again.result);
    EXPECT_EQ(fileBytes(folder / "again.png"), file);
}

// Multiplied out, 1010 × 300 × 1200 is 363,600,000 pixels and refused, while the same picture in
// 200 frames is 60,600,000 and accepted. The limit lies between the two.
TEST_F(AuroraExport, TooManyPixelsAcrossAllFrames)
{
    // At a width of 1000 this artwork keeps its height of 290, and the padding makes it 1010 ×
    // 300.
    const auto artwork = auroratest::writeArtwork(folder / "artwork.png", 1000, 290);
    const HVAuroraCaptureResources resources { artwork.string(), auroratest::builtLibraryPath() };
    platform::Cancellation never;
    // 1010 × 300 pixels in each of 1200 frames.
    auto tooLarge = HVAuroraPNGExporter::write(request(1000, 60), destination().string(), resources, nullptr, nullptr, never);
    ASSERT_FALSE(tooLarge);
    EXPECT_EQ(tooLarge.error().description, Message::animationTooLarge);
    // The refusal comes without leaving even an empty file at the destination.
    EXPECT_FALSE(std::filesystem::exists(destination()));
    // 200 frames pass the check: the export starts (and is cancelled at once).
    platform::Cancellation cancel;
    std::int64_t frames = 0;
    auto started = HVAuroraPNGExporter::write(request(1000, 10), destination().string(), resources, nullptr,
        [&](std::int64_t done, std::int64_t count) {
            frames = done;
            EXPECT_EQ(count, 200);
            // Cancelling in the first report keeps the test short; a count that stays at 1 shows
            // that no second frame was reported.
            cancel.cancel();
        },
        cancel);
    ASSERT_FALSE(started);
    EXPECT_TRUE(platform::isCancellationError(started.error())) << started.error().description;
    EXPECT_EQ(frames, 1);
}

TEST_F(AuroraExport, CancellingDuringFrameTenLeavesTheDestinationAlone)
{
    writeEarlierFile();
    platform::Cancellation cancellation;
    std::int64_t last = 0;
    auto result = HVAuroraPNGExporter::write(request(64, 7), destination().string(), std::nullopt, nullptr,
        [&](std::int64_t done, std::int64_t) {
            last = done;
            // A report counts finished frames, so at 9 the tenth of 140 is next. One more report
            // would set last to 10.
            if (done == 9)
                cancellation.cancel(); // while frame 10 is made
        },
        cancellation);
    ASSERT_FALSE(result);
    EXPECT_TRUE(platform::isCancellationError(result.error()));
    EXPECT_EQ(last, 9) << "no frame after the cancel";
    expectEarlierFileAlone();
}

TEST_F(AuroraExport, FailuresLeaveTheDestinationAlone)
{
    writeEarlierFile();
    const platform::Error refusal { platform::posixErrorDomain, EACCES, "not allowed" };
    int calls = 0;
    // Passes the first call and refuses the second. A destination that was accepted once can still
    // be refused later in the same export, and the earlier file must survive that too.
    const auto secondCallFails = [&](const std::string& path) -> platform::ErrorOrSuccess {
        EXPECT_EQ(path, destination().string());
        return ++calls == 2 ? platform::ErrorOrSuccess(refusal) : platform::ErrorOrSuccess(platform::Success {});
    };
    platform::Cancellation never;
    auto refused = HVAuroraPNGExporter::write(request(64, 4), destination().string(), std::nullopt, secondCallFails, nullptr, never);
    ASSERT_FALSE(refused);
    // Compares the whole error, so the refusal has to come back as it was given, without the
    // exporter's own wording.
    EXPECT_EQ(refused.error(), refusal);
    EXPECT_EQ(calls, 2);
    expectEarlierFileAlone();

    const HVAuroraCaptureResources missing { (folder / "missing.png").string(), auroratest::builtLibraryPath() };
    auto unreadable = HVAuroraPNGExporter::write(request(64, 4), destination().string(), missing, nullptr, nullptr, never);
    ASSERT_FALSE(unreadable);
    EXPECT_EQ(unreadable.error().description, Message::wordmarkUnreadable);
    expectEarlierFileAlone();

    // The fixed sentence, then the system's reason for it.
    const struct {
        std::string destination;
        const char* reason;
    } unusable[] {
        { folder.path().string(), "is a directory" },
        { (folder.path() / "missing" / "logo.png").string(), "No such file or directory" },
        { (destination() / "logo.png").string(), "Not a directory" },
    };
    for (const auto& entry : unusable) {
        auto refusedDestination = HVAuroraPNGExporter::write(request(64, 4), entry.destination, std::nullopt, nullptr, nullptr, never);
        ASSERT_FALSE(refusedDestination) << entry.destination;
        const auto& description = refusedDestination.error().description;
        // Searching backwards from position 0 can match at the start alone, so this asks whether
        // the description begins with the fixed sentence and a space.
        EXPECT_EQ(description.rfind(std::string(Message::destinationUnavailable) + ' ', 0), 0u) << description;
        EXPECT_NE(description.find(entry.reason), std::string::npos) << description;
        // Checked in each pass, because the list of names would also show a folder "missing" that
        // an export had created for its file.
        expectEarlierFileAlone();
    }
}

TEST_F(AuroraExport, ACancelThroughTheExporterEndsWithTheCancellationError)
{
    writeEarlierFile();
    HVAuroraPNGExporter exporter;
    // The export waits in its first check until the main thread has cancelled it.
    std::promise<void> cancelled;
    // A shared future can be copied into the callback; a plain one could not. The check has to run
    // off this thread, which fulfils the promise only after exportPNG has returned.
    auto released = cancelled.get_future().share();
    std::optional<platform::ErrorOrSuccess> result;
    auto cancellation = exporter.exportPNG(request(64, 4), destination().string(), std::nullopt,
        [released](const std::string&) {
            released.wait();
            return platform::ErrorOrSuccess(platform::Success {});
        },
        nullptr, [&](const platform::ErrorOrSuccess& outcome) { result = outcome; });
    // Cancel first, then release. The other way round, the export could run on and finish before
    // the cancel reached it.
    cancellation->cancel();
    cancelled.set_value();
    ASSERT_TRUE(runMainLoopUntil([&] { return result.has_value(); }));
    ASSERT_FALSE(*result);
    EXPECT_TRUE(platform::isCancellationError(result->error()));
    expectEarlierFileAlone();
}

TEST_F(AuroraExport, TheExporterNeverWaitsForTheMainThread)
{
    writeEarlierFile();
    HVAuroraPNGExporter exporter;
    std::optional<platform::ErrorOrSuccess> result;
    // The progress callback is empty but present, so there are reports to deliver to a main loop
    // that stands still, and the export must not block on them.
    exporter.exportPNG(request(64, 4), destination().string(), std::nullopt, nullptr, [](std::int64_t, std::int64_t) {},
        [&](const platform::ErrorOrSuccess& outcome) { result = outcome; });
    // The main loop does not turn: the file still comes into place.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (auroratest::bytesAsText(fileBytes(destination())) == "an earlier logo" && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_NE(auroratest::bytesAsText(fileBytes(destination())), "an earlier logo");
    EXPECT_FALSE(result) << "delivered only when the main loop turns";
    // Turning the loop now delivers the completion that was waiting.
    ASSERT_TRUE(runMainLoopUntil([&] { return result.has_value(); }));
    EXPECT_TRUE(*result);
}

TEST_F(AuroraExport, AnExporterThatGoesCancelsWhatItStillHolds)
{
    // Outlives the exporter, since the completions write to it after the inner block has ended.
    std::vector<platform::ErrorOrSuccess> results;
    {
        HVAuroraPNGExporter exporter;
        // Each asks for 1200 frames, long enough for work to be left when the exporter goes at the
        // end of the block.
        for (const char* name : { "first.png", "second.png" })
            exporter.exportPNG(request(64, 60), (folder / name).string(), std::nullopt, nullptr, nullptr,
                [&](const platform::ErrorOrSuccess& outcome) { results.push_back(outcome); });
    }
    // Each of the two exports still gets its one completion, although the exporter is gone by now.
    ASSERT_TRUE(runMainLoopUntil([&] { return results.size() == 2; }));
    for (const auto& result : results) {
        ASSERT_FALSE(result);
        EXPECT_TRUE(platform::isCancellationError(result.error()));
    }
    EXPECT_TRUE(folderNames(folder.path()).empty());
}

} // namespace

} // namespace HVAuroraPNGExporterTests
