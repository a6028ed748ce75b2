/*
 * Shared support for the quote tests: a fixture with a saver bundle and a listening receiver,
 * builders for quote lists and texts of a chosen size, and the events a failed load is expected to
 * send. A test writes its resource into the bundle, loads it, and compares what the receiver got
 * with one of these events.
 */
#include "QuoteTestSupport.h"

#include "HVCoreScreenSaver/Quotes/HVQuoteLibraryLoader.h"
#include "HVCoreScreenSaver/Runtime/HVSaverDiagnosticRouter.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Graphics/GraphicsContext.h"

#include <filesystem>
#include <fstream>

namespace hv::test {

void QuoteBundleTest::SetUp()
{
    HVSaverDiagnosticRouter::resetRegistryForTesting();
    platform::GraphicsContext::resetCurrentStack();
    bundle = SaverBundleFixture { "Quotes.saver", plistString("CFBundleIdentifier", "com.test.quotes") + plistString("CFBundleVersion", "5"), {} }
                 .write(directory.path());
    ASSERT_TRUE(bundle);
    receiver = std::make_shared<RecordingReceiver>();
    // The key has to match the identifier and version written above.
    registerThroughRuntime(registration(1, "com.test.quotes:5", platform::Value(platform::ObjectRef(receiver))));
}

void QuoteBundleTest::TearDown()
{
    HVSaverDiagnosticRouter::resetRegistryForTesting();
    platform::GraphicsContext::resetCurrentStack();
}

void QuoteBundleTest::writeResource(const std::string& name, const std::string& contents) const
{
    // The temporary stream closes here, so the resource can be read as soon as the call returns.
    std::ofstream(std::filesystem::path(bundle->resourcePath()) / name, std::ios::binary) << contents;
}

std::string plainJSON(const std::vector<HVQuote>& quotes)
{
    std::string json = "[";
    // Only the opening bracket makes the length 1, so the first quote gets no comma, and an empty
    // list gives "[]".
    for (const HVQuote& quote : quotes)
        json += (json.size() > 1 ? "," : "") + quote.encodedJSON();
    return json + "]";
}

std::vector<HVQuote> numberedQuotes(std::size_t count)
{
    std::vector<HVQuote> quotes;
    for (std::size_t i = 0; i < count; ++i)
        quotes.push_back({ "Q" + std::to_string(i), "Quote number " + std::to_string(i) });
    return quotes;
}

std::string words(std::size_t count)
{
    std::string text;
    // A count of 3 gives "w0 w1 w2", and 0 gives an empty text.
    for (std::size_t i = 0; i < count; ++i)
        text += (i ? " w" : "w") + std::to_string(i);
    return text;
}

platform::Value quoteFailureEvent(const std::string& reason, const std::string& resource, const std::string& domain, std::int64_t code, const std::string& detail)
{
    return platform::Value(platform::Value::Dictionary {
        { "schema", 1 },
        { "event", "failure" },
        { "category", "resources" },
        { "reason", reason },
        { "resource", resource },
        { "action", "reject-renderer-use-local-failsafe" },
        { "domain", domain },
        { "code", code },
        { "detail", detail },
    });
}

platform::Value invalidContentEvent(const std::string& resource)
{
    // Domain, code and text come from the loader's own error, so the expected event follows any
    // change to it.
    const platform::Error error = HVQuoteLibraryLoader::invalidContentError();
    return quoteFailureEvent("quoteResourceInvalid", resource, error.domain, error.code, error.description);
}

} // namespace hv::test
