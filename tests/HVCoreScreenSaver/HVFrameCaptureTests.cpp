/*
 * Tests the path of a frame capture from a request dictionary, through validation, drawing and PNG
 * encoding, to a reply dictionary. The fixture has a view with a live renderer and a separate
 * capture renderer that records the frames it is asked for, so the tests can show that a capture
 * depends on the request and leaves the live state alone. Malformed requests and calls from the
 * wrong thread are refused silently, while a valid request that fails on the way is refused and
 * also reported as a diagnostic event. The graphics context stack must be the same after a capture
 * as before it.
 */
#include "HVCoreScreenSaver/Capture/HVCaptureReply.h"
#include "HVCoreScreenSaver/Capture/HVCaptureRequest.h"
#include "HVCoreScreenSaver/Capture/HVFrameCapture.h"
#include "HVCoreScreenSaver/Capture/HVPreviewWatermark.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/PNGCodec.h"
#include "Platform/Graphics/RecordingGraphicsContext.h"
#include "tests/HVCoreScreenSaver/CaptureTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <thread>

namespace HVFrameCaptureTests {

using namespace hv;
using platform::Value;

namespace {

using Dictionary = Value::Dictionary;

// Makes a change that writes one entry into a request. The key is kept as a plain pointer, so pass
// string literals or other text that outlives the returned function.
std::function<void(Dictionary&)> set(const char* key, Value value)
{
    return [key, value](Dictionary& request) { request[key] = value; };
}

// Makes a change that removes an entry, for the rows that test an absent key.
std::function<void(Dictionary&)> erase(const char* key)
{
    return [key](Dictionary& request) { request.erase(key); };
}

// Applies two changes in order, for limits that depend on two entries together, such as width and
// height.
std::function<void(Dictionary&)> both(std::function<void(Dictionary&)> first, std::function<void(Dictionary&)> second)
{
    return [first, second](Dictionary& request) {
        first(request);
        second(request);
    };
}

// One row of the validation table: a single change to an otherwise valid request and whether the
// result is still accepted.
struct ValidationCase {
    const char* name;
    std::function<void(Dictionary&)> change;
    bool accepted;
    // For accepted requests: one reply entry worth checking.
    const char* echoedKey = nullptr;
    // Compared only if echoedKey is set. It holds the normalized form, so a width sent as 640.0 is
    // expected back as the integer 640.
    Value echoed {};
};

// The complete refusal dictionary as a Value, so that comparing a reply with it also rules out
// additional keys.
Value refusal(const char* reason) { return Value(HVCaptureReply::refusal(reason)); }

// Returns a copy of the bytes, so it can be called on a temporary reply. A reply without PNG data
// gives an empty vector, which is why callers check for that before they compare two results.
std::vector<std::uint8_t> pngOf(const Value& reply)
{
    const auto* png = reply.find("png");
    return png && png->data() ? *png->data() : std::vector<std::uint8_t>();
}

} // namespace

// Goes through the limits of each request entry, with values on both sides of them. Numbers may be
// integers or whole reals, but Booleans and text are not taken as numbers.
TEST(FrameCapture, RequestValidationTable)
{
    test::CaptureFixture fixture;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // Wrapped to a signed 64-bit number this would be -1; it has to be refused as too large.
    const std::uint64_t largest = std::numeric_limits<std::uint64_t>::max();
    // A side may be 1 to 4096, and the area at most 4096 * 2048 = 8388608 pixels, so 4096 x 2049
    // fails although both sides are allowed. The seed is decimal text within 64 unsigned bits and
    // without sign, spaces or leading zeros. Watermark names are matched exactly, and an absent
    // one means "none".
    const std::vector<ValidationCase> cases {
        { "valid, watermark absent", [](Dictionary&) {}, true, "watermark", Value("none") },
        { "schema 1.0", set("schema", 1.0), true },
        { "schema 2", set("schema", 2), false },
        { "schema 0", set("schema", 0), false },
        { "schema text", set("schema", "1"), false },
        { "schema true", set("schema", true), false },
        { "schema absent", erase("schema"), false },
        { "width 640.0", set("width", 640.0), true, "width", Value(640) },
        { "width unsigned", set("width", 640u), true, "width", Value(640) },
        { "width 640.5", set("width", 640.5), false },
        { "width text", set("width", "640"), false },
        { "width true", set("width", true), false },
        { "width NaN", set("width", nan), false },
        { "width infinity", set("width", infinity), false },
        { "width 0", set("width", 0), false },
        { "width -1", set("width", -1), false },
        { "width 4097", set("width", 4097), false },
        { "width 2^64-1", set("width", largest), false },
        { "width absent", erase("width"), false },
        { "height 0", set("height", 0), false },
        { "height 4097", set("height", 4097), false },
        { "height 4097.0", set("height", 4097.0), false },
        { "height absent", erase("height"), false },
        { "4096 x 2048", both(set("width", 4096), set("height", 2048)), true, "height", Value(2048) },
        { "4096 x 2049", both(set("width", 4096), set("height", 2049)), false },
        { "frameIndex 0", set("frameIndex", 0), true },
        { "frameIndex 10^9", set("frameIndex", 1'000'000'000), true, "frameIndex", Value(1'000'000'000) },
        { "frameIndex 10^9 as real", set("frameIndex", 1e9), true, "frameIndex", Value(1'000'000'000) },
        { "frameIndex 10^9+1", set("frameIndex", 1'000'000'001), false },
        { "frameIndex -1", set("frameIndex", -1), false },
        { "frameIndex 0.5", set("frameIndex", 0.5), false },
        { "frameIndex absent", erase("frameIndex"), false },
        { "framesPerSecond 1", set("framesPerSecond", 1), true },
        { "framesPerSecond 240", set("framesPerSecond", 240), true, "framesPerSecond", Value(240) },
        { "framesPerSecond 241", set("framesPerSecond", 241), false },
        { "framesPerSecond 0", set("framesPerSecond", 0), false },
        { "framesPerSecond false", set("framesPerSecond", false), false },
        { "seed 0", set("seed", "0"), true, "seed", Value("0") },
        { "seed 2^64-1", set("seed", "18446744073709551615"), true, "seed", Value("18446744073709551615") },
        { "seed 2^64", set("seed", "18446744073709551616"), false },
        { "seed 007", set("seed", "007"), false },
        { "seed +7", set("seed", "+7"), false },
        { "seed -7", set("seed", "-7"), false },
        { "seed leading space", set("seed", " 7"), false },
        { "seed trailing space", set("seed", "7 "), false },
        { "seed empty", set("seed", ""), false },
        { "seed hexadecimal", set("seed", "0x7"), false },
        { "seed number", set("seed", 7), false },
        { "seed absent", erase("seed"), false },
        { "watermark none", set("watermark", "none"), true, "watermark", Value("none") },
        { "watermark upper case", set("watermark", "ICE-V1"), false },
        { "watermark unknown", set("watermark", "ice-v2"), false },
        { "watermark number", set("watermark", 1), false },
        { "watermark Boolean", set("watermark", true), false },
    };
    for (const auto& c : cases) {
        // Starts afresh for each row, so a change cannot carry over into the next.
        auto request = test::validRequest();
        c.change(request);
        const auto reply = fixture.perform(Value(request));
        if (!c.accepted) {
            // Exactly schema, ok and reason.
            EXPECT_EQ(reply, refusal(HVCaptureReply::Reason::invalidCaptureRequest)) << c.name;
            // A refused reply has no PNG or echoed entries, so the checks below do not apply to
            // it.
            continue;
        }
        ASSERT_TRUE(reply.isDictionary()) << c.name;
        EXPECT_EQ(*reply.find("ok"), Value(true)) << c.name;
        // Eight entries that describe the capture plus the PNG. A new reply key needs this number
        // changed.
        EXPECT_EQ(reply.dictionary()->size(), 9u) << c.name;
        if (c.echoedKey) {
            EXPECT_EQ(*reply.find(c.echoedKey), c.echoed) << c.name;
        }
    }
    EXPECT_EQ(fixture.perform(Value("not a dictionary")), refusal(HVCaptureReply::Reason::invalidCaptureRequest));
    EXPECT_EQ(fixture.perform(Value()), refusal(HVCaptureReply::Reason::invalidCaptureRequest));
    // Covers the whole table: neither an accepted capture nor a malformed request sends a
    // diagnostic event.
    EXPECT_TRUE(fixture.receiver->events.empty());
}

// Whole-number checks against the full signed range: reals at and beyond its
// ends are refused before any conversion, not wrapped to a signed value.
TEST(FrameCapture, WholeNumbersAtTheEndsOfTheSignedRange)
{
    constexpr auto lowest = std::numeric_limits<std::int64_t>::min();
    constexpr auto highest = std::numeric_limits<std::int64_t>::max();
    struct Case {
        Value value;
        std::optional<std::int64_t> expected;
    };
    // The signed range is not symmetric for doubles: -2^63 is exactly representable and accepted,
    // but 2^63 is one more than the highest value. A comparison with the highest value converted
    // to double would let 2^63 through, because that conversion rounds up to it.
    const Case cases[] = {
        { Value(9223372036854775808.0), std::nullopt }, // 2^63, what the highest value rounds to
        { Value(18446744073709551616.0), std::nullopt },
        { Value(-9223372036854775808.0), lowest },
        { Value(-9223372036854777856.0), std::nullopt }, // the next double below -2^63
        { Value(9223372036854774784.0), 9223372036854774784 }, // the largest double below 2^63
        { Value(highest), highest },
        { Value(std::numeric_limits<double>::infinity()), std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(HVCaptureRequest::wholeNumber(&c.value, lowest, highest), c.expected) << c.value.debugDescription();
    // The upper end is also checked with a lower limit of 0, where a value wrapped to negative
    // would be refused for the wrong reason and one clamped to the maximum would be accepted.
    const Value twoToThe63(9223372036854775808.0);
    EXPECT_EQ(HVCaptureRequest::wholeNumber(&twoToThe63, 0, highest), std::nullopt);
}

TEST(FrameCapture, ReplyCarriesAPNGOfTheRequestedSizeDrawnFromTheRequestAlone)
{
    test::CaptureFixture fixture;
    const auto reply = fixture.perform(Value(test::validRequest()));
    // Everything in the reply except the image, including the "none" filled in for a request that
    // names no watermark.
    const Dictionary expectedEcho {
        { "schema", 1 }, { "ok", true }, { "width", 64 }, { "height", 48 }, { "frameIndex", 5 }, { "framesPerSecond", 30 },
        { "seed", "42" }, { "watermark", "none" },
    };
    ASSERT_TRUE(reply.isDictionary());
    // A copy, because the PNG is removed for the comparison while the reply itself is still needed
    // for decoding.
    auto withoutPNG = *reply.dictionary();
    withoutPNG.erase("png");
    EXPECT_EQ(withoutPNG, expectedEcho);

    auto image = platform::PNGCodec::decode(pngOf(reply));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 64);
    EXPECT_EQ(image->pixelHeight(), 48);
    // The renderer leaves the top right quarter alone: opaque black beneath.
    EXPECT_EQ(image->pixelAt(63, 0), (platform::PixelRGBA8 { 0, 0, 0, 255 }));

    // Exactly one frame is drawn, with index, rate and seed taken from the request, and the
    // rectangle shows that one pixel of the image is one unit of drawing space.
    ASSERT_EQ(fixture.capture->frames.size(), 1u);
    EXPECT_EQ(fixture.capture->frames[0].index, 5u);
    EXPECT_EQ(fixture.capture->frames[0].rate, 30);
    EXPECT_EQ(fixture.capture->frames[0].seed, 42u);
    EXPECT_EQ(fixture.capture->rects[0], (platform::Rect { 0, 0, 64, 48 }));
    // Neither renderer is reset, the live one is not asked, the view's own
    // frame and seed stay.
    EXPECT_EQ(fixture.capture->resets, 0);
    EXPECT_EQ(fixture.live->resets, 0);
    EXPECT_TRUE(fixture.live->frames.empty());
    EXPECT_EQ(fixture.view->frameIndex(), 0u);
    EXPECT_EQ(fixture.view->seed(), 99u);
}

// The two kinds of request alternate, so state left behind by a watermarked capture would show in
// the plain one that follows, and the other way round.
TEST(FrameCapture, TheSameRequestTwiceGivesIdenticalBytes)
{
    test::CaptureFixture fixture;
    fixture.writeWatermark(120, 30);
    auto watermarked = test::validRequest();
    watermarked["watermark"] = "ice-v1";
    const auto plain = pngOf(fixture.perform(Value(test::validRequest())));
    const auto marked = pngOf(fixture.perform(Value(watermarked)));
    // Two failed captures would both give empty vectors and compare equal, so emptiness is ruled
    // out first.
    ASSERT_FALSE(plain.empty());
    ASSERT_FALSE(marked.empty());
    EXPECT_EQ(pngOf(fixture.perform(Value(test::validRequest()))), plain);
    EXPECT_EQ(pngOf(fixture.perform(Value(watermarked))), marked);
    // Shows that the watermark really reaches the image; without this check, ignoring it would
    // pass the comparisons above.
    EXPECT_NE(plain, marked);
    EXPECT_TRUE(fixture.receiver->events.empty());
}

// The request is valid in each case and a later step fails. The reply then names the reason, and
// exactly one event carries the same reason.
TEST(FrameCapture, FailuresWhileServingAValidRequestAreRefusedAndReportedOnce)
{
    struct Case {
        const char* name;
        // Replaces one step of the capture object with one that fails; the watermark row leaves it
        // alone because its failure is the absent file.
        std::function<void(HVFrameCapture&)> breakStep;
        const char* watermark;
        const char* reason;
        Dictionary event;
    };
    using Reason = HVCaptureReply::Reason;
    // A null bitmap stands for a failed allocation and an empty optional for failed encoding. Only
    // the watermark failure names a resource and belongs to "resources"; the other two are
    // "rendering".
    const std::vector<Case> cases {
        { "bitmap", [](HVFrameCapture& c) { c.makeBitmap = [](int, int) { return nullptr; }; }, "none", Reason::captureAllocationFailed,
            test::captureFailureEvent("rendering", Reason::captureAllocationFailed, "") },
        { "encoding", [](HVFrameCapture& c) { c.encodePNG = [](const platform::BitmapContext&) { return std::nullopt; }; }, "none",
            Reason::captureEncodingFailed, test::captureFailureEvent("rendering", Reason::captureEncodingFailed, "") },
        { "watermark file missing", [](HVFrameCapture&) {}, "ice-v1", Reason::previewWatermarkUnavailable,
            test::captureFailureEvent("resources", Reason::previewWatermarkUnavailable, "Halvorn-ice-preview.png") },
    };
    for (const auto& c : cases) {
        // A new fixture for each case starts with no events and no watermark file, which the count
        // of one and the last row depend on.
        test::CaptureFixture fixture;
        HVFrameCapture capture;
        c.breakStep(capture);
        auto request = test::validRequest();
        request["watermark"] = c.watermark;
        // Calls the capture object directly, since the changed steps belong to this local object
        // and not to the one the view uses.
        EXPECT_EQ(Value(capture.capture(Value(request), *fixture.capture, fixture.bundle)), refusal(c.reason)) << c.name;
        ASSERT_EQ(fixture.receiver->events.size(), 1u) << c.name;
        EXPECT_EQ(fixture.receiver->events[0], Value(c.event)) << c.name;
    }

    // The same through the view's selector.
    test::CaptureFixture fixture;
    auto request = test::validRequest();
    request["watermark"] = "ice-v1";
    EXPECT_EQ(fixture.perform(Value(request)), refusal(Reason::previewWatermarkUnavailable));
    EXPECT_EQ(fixture.receiver->events.size(), 1u);
}

// Covers success without and with a watermark as well as a refusal, because each of these paths
// has to undo what it did to the context stack.
TEST(FrameCapture, LeavesTheGraphicsContextStackAsItFoundIt)
{
    test::CaptureFixture fixture;
    fixture.writeWatermark(40, 10);
    // Drops whatever earlier tests left, so that a depth of 0 and a null current context are the
    // right expectations below.
    platform::GraphicsContext::resetCurrentStack();
    // The same watermarked request is kept in two heights: the 40-high one is captured while the
    // file exists, the other is used only after the file is gone.
    auto missing = test::validRequest();
    missing["watermark"] = "ice-v1";
    auto watermarked = missing;
    watermarked["height"] = 40;

    // With no current context, and with one that has saved states of its own.
    EXPECT_EQ(fixture.perform(Value(test::validRequest())).find("ok")->boolean(), true);
    EXPECT_EQ(platform::GraphicsContext::currentDepth(), 0u);
    EXPECT_EQ(platform::GraphicsContext::current(), nullptr);

    // Two saved states and an alpha of 0.25 give the outer context a recognizable state. A restore
    // too many would change the depth, and a capture drawing through this context would leave
    // operations in it.
    platform::RecordingGraphicsContext outer({ 300, 200 });
    outer.save();
    outer.setAlpha(0.25);
    outer.save();
    // Makes the outer context current for the rest of the test; the depth is read after this so
    // that it includes the entry.
    platform::CurrentGraphicsContext current(&outer);
    const auto depth = platform::GraphicsContext::currentDepth();
    for (const auto& request : { test::validRequest(), watermarked }) {
        EXPECT_EQ(fixture.perform(Value(request)).find("ok")->boolean(), true);
        EXPECT_EQ(platform::GraphicsContext::current(), &outer);
        EXPECT_EQ(platform::GraphicsContext::currentDepth(), depth);
        EXPECT_EQ(outer.saveDepth(), 2u);
        EXPECT_EQ(outer.alpha(), 0.25);
    }
    // Takes the watermark away after it has been used and sets the folder again, so the next
    // request for it must fail. This brings the refusal path under the same stack checks.
    std::filesystem::remove(fixture.watermarkPath());
    HVPreviewWatermark::setResourceFolderForTesting(fixture.directory.path().string());
    EXPECT_EQ(fixture.perform(Value(missing)), refusal(HVCaptureReply::Reason::previewWatermarkUnavailable));
    EXPECT_EQ(platform::GraphicsContext::current(), &outer);
    EXPECT_EQ(platform::GraphicsContext::currentDepth(), depth);
    EXPECT_EQ(outer.saveDepth(), 2u);
    // Nothing of a capture lands in the context that was current.
    EXPECT_TRUE(outer.operations().empty());
}

// The refusal comes before any drawing: the request is valid, yet no frame reaches the capture
// renderer and no event is sent.
TEST(FrameCapture, OffTheMainThreadIsRefusedWithoutAnEvent)
{
    test::CaptureFixture fixture;
    Value reply;
    // Joined in the same statement, so the reply is complete and the fixture is no longer in use
    // by the other thread when the checks read them.
    std::thread([&] { reply = fixture.perform(Value(test::validRequest())); }).join();
    EXPECT_EQ(reply, refusal(HVCaptureReply::Reason::wrongThread));
    EXPECT_TRUE(fixture.receiver->events.empty());
    EXPECT_TRUE(fixture.capture->frames.empty());
}

} // namespace HVFrameCaptureTests
