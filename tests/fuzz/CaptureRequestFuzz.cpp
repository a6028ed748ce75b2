// Capture requests come from other images and from people typing them at
// saverhost. Builds request values of every shape from the input (numbers of
// each kind, Booleans, texts, nesting, known and unknown keys), and typed
// numbers and seeds, and checks them. Any request must give a checked request
// or nothing, never a crash or a conversion the language leaves undefined.
#include "FuzzInput.h"

#include "HVCoreScreenSaver/Capture/HVCaptureRequest.h"
#include "Host/ProbeArguments.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <utility>

namespace {

using platform::Value;
using hv::fuzz::FuzzInput;
using Request = hv::HVCaptureRequest;

Value makeValue(FuzzInput& input, int depth);

std::string makeKey(FuzzInput& input)
{
    static constexpr std::array known { Request::Key::schema, Request::Key::width, Request::Key::height, Request::Key::frameIndex,
        Request::Key::framesPerSecond, Request::Key::seed, Request::Key::watermark };
    const std::size_t choice = input.below(known.size() + 1);
    return choice < known.size() ? std::string(known[choice]) : input.text();
}

Value makeValue(FuzzInput& input, int depth)
{
    switch (input.below(depth > 3 ? 8 : 10)) {
    case 0: return {};
    case 1: return input.boolean();
    case 2: return static_cast<std::int64_t>(input.word());
    case 3: return static_cast<std::int64_t>(input.byte()) - 16;
    case 4: return static_cast<std::uint64_t>(input.word());
    case 5: return input.real();
    case 6: return static_cast<double>(input.byte()) + (input.boolean() ? 0.5 : 0.0);
    case 7: {
        const std::string text = input.text();
        return input.boolean() ? Value(text) : Value(Value::Data(text.begin(), text.end()));
    }
    case 8: {
        Value::Array array;
        for (std::size_t count = input.below(4); count > 0; --count)
            array.push_back(makeValue(input, depth + 1));
        return array;
    }
    default: {
        Value::Dictionary dictionary;
        for (std::size_t count = input.below(9); count > 0; --count)
            dictionary[makeKey(input)] = makeValue(input, depth + 1);
        return dictionary;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input({ data, size });

    // A request as another image sends it.
    (void)Request::make(makeValue(input, 0));

    // The number rule with any bounds.
    const Value number = makeValue(input, 4);
    std::int64_t minimum = static_cast<std::int64_t>(input.word());
    std::int64_t maximum = input.boolean() ? std::numeric_limits<std::int64_t>::max() : static_cast<std::int64_t>(input.word());
    if (minimum > maximum)
        std::swap(minimum, maximum);
    if (const auto whole = Request::wholeNumber(&number, minimum, maximum); whole && (*whole < minimum || *whole > maximum))
        std::abort();

    // A request as a person types it at saverhost.
    host::CaptureOptions options;
    options.width = host::parseRequestNumber(input.text()).value_or(Value {});
    options.height = host::parseRequestNumber(input.text()).value_or(Value {});
    options.frameIndex = host::parseRequestNumber(input.text()).value_or(Value {});
    options.framesPerSecond = host::parseRequestNumber(input.text()).value_or(Value {});
    options.seed = input.text();
    if (input.boolean())
        options.watermark = host::requestWatermarkName(input.text());
    const auto typed = Request::make(host::captureRequest(options));

    // A seed must print back as given.
    if (typed && std::to_string(typed->seed) != options.seed)
        std::abort();
    const auto rest = input.rest();
    (void)Request::parseSeed({ reinterpret_cast<const char*>(rest.data()), rest.size() });
    return 0;
}
