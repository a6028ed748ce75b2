/*
 * Registers two small classes with the shared runtime and checks that lookup by name, selector
 * calls and factories work from those registrations. The registrars are namespace-scope objects,
 * so both classes are in place before a test body runs. An object is tied to its registration by
 * the name runtimeClassName() returns, and a selector its class lacks is looked for in the
 * registered superclass. The last test covers how values compare and convert.
 */
#include "Platform/Foundation/Runtime.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace RuntimeTests {

using namespace platform;

namespace {

class Greeter : public Object {
public:
    std::string runtimeClassName() const override { return "TestGreeter"; }
};

class LoudGreeter : public Greeter {
public:
    std::string runtimeClassName() const override { return "TestLoudGreeter"; }
};

const ClassRegistrar greeterRegistrar({ "TestGreeter", Object::rootClassName, "", [](const Value&) -> ObjectRef { return std::make_shared<Greeter>(); },
    { { "greet:", [](Object&, const Value& name) -> Value { return "hello " + *name.text(); } },
        { "fail", [](Object&, const Value&) -> Value { throw std::runtime_error("boom"); } } } });
// Registers no selectors of its own, so greet: reaches a LoudGreeter only through the superclass
// name given here. The factory returns null, which instantiate() passes on.
const ClassRegistrar loudRegistrar({ "TestLoudGreeter", "TestGreeter", "", [](const Value&) -> ObjectRef { return nullptr; }, {} });

} // namespace

TEST(Runtime, SuperclassChainAndSelectors)
{
    auto& runtime = Runtime::shared();
    LoudGreeter loud;
    EXPECT_TRUE(runtime.objectDerives(loud, "TestGreeter"));
    EXPECT_TRUE(runtime.objectDerives(loud, Object::rootClassName));
    EXPECT_FALSE(runtime.classDerives("TestGreeter", "TestLoudGreeter"));
    EXPECT_TRUE(runtime.respondsToSelector(loud, "greet:"));
    EXPECT_FALSE(runtime.respondsToSelector(loud, "wave"));
    auto reply = runtime.perform(loud, "greet:", Value("you"));
    ASSERT_TRUE(reply);
    EXPECT_EQ(*reply, Value("hello you"));
    EXPECT_FALSE(runtime.perform(loud, "wave"));
}

TEST(Runtime, NoExceptionCrossesASelectorCall)
{
    Greeter greeter;
    // The exception ends inside perform(), and the caller gets the same empty result as for a
    // selector nobody registered.
    EXPECT_FALSE(Runtime::shared().perform(greeter, "fail"));
}

TEST(Runtime, ImageAndFactories)
{
    auto& runtime = Runtime::shared();
    auto greeter = runtime.lookupClass("TestGreeter");
    ASSERT_TRUE(greeter);
    EXPECT_FALSE(greeter->image.empty());
    EXPECT_TRUE(runtime.lookupClass("TestGreeter", greeter->image));
    EXPECT_FALSE(runtime.lookupClass("TestGreeter", "/elsewhere"));
    EXPECT_NE(runtime.instantiate(*greeter), nullptr);
    EXPECT_EQ(runtime.instantiate(*runtime.lookupClass("TestLoudGreeter")), nullptr);
}

TEST(Value, BooleansAreNotNumbers)
{
    EXPECT_FALSE(Value(true).isNumber());
    EXPECT_TRUE(Value(1).isNumber());
    EXPECT_NE(Value(true), Value(1));
    // Signed and unsigned integers are kept apart even when the number is the same.
    EXPECT_NE(Value(1), Value(1u));
    EXPECT_EQ(Value(true).numberAsDouble(), 1.0);
    Value dict(Value::Dictionary { { "a", 1 } });
    ASSERT_NE(dict.find("a"), nullptr);
    EXPECT_EQ(dict.find("b"), nullptr);
}

} // namespace RuntimeTests
