#pragma once

#include "HVCoreScreenSaver/Quotes/HVQuote.h"
#include "Platform/Foundation/Value.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace platform {
class Bundle;
}

namespace hv::test {

// A saver bundle "com.test.quotes:5" with a receiver registered for its
// diagnostic events, and helpers to place a quote resource in it.
class QuoteBundleTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes Resources/<name> with the given contents.
    void writeResource(const std::string& name, const std::string& contents) const;

    TemporaryDirectory directory;
    std::shared_ptr<platform::Bundle> bundle;
    std::shared_ptr<RecordingReceiver> receiver;
};

// A plain quote list as JSON text.
std::string plainJSON(const std::vector<HVQuote>& quotes);
// `count` quotes with a short text each.
std::vector<HVQuote> numberedQuotes(std::size_t count);
// A text of `count` words.
std::string words(std::size_t count);

// The failure event a quote resource failure sends.
platform::Value quoteFailureEvent(const std::string& reason, const std::string& resource, const std::string& domain, std::int64_t code, const std::string& detail);
// quoteResourceInvalid with the content error.
platform::Value invalidContentEvent(const std::string& resource);

} // namespace hv::test
