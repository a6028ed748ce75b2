#pragma once

#include "Platform/Foundation/RunLoop.h"
#include "Platform/GPU/GPUDevice.h"
#include "Platform/GPU/GPUFaultPlan.h"
#include "Platform/GPU/GPUValidation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

// Tests that use the GPU: the software device (unless the run chose another),
// the validation layers on, a fresh device and fault plan for every test, and
// a failure for any validation message the test caused.
class GPUTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const char* chosen = std::getenv("HV_GPU_DEVICE"))
            m_oldDevice = chosen;
        else
            ::setenv("HV_GPU_DEVICE", "software", 1);
        if (const char* test = std::getenv("HV_TEST"))
            m_oldTest = test;
        ::setenv("HV_TEST", "1", 1); // the validation layers
        platform::GPUFaultPlan::reset();
        platform::GPUDevice::resetSystemDefault();
        platform::RunLoop::resetMain();
        platform::GPUValidation::resetMessages();
        device = platform::GPUDevice::systemDefault();
        ASSERT_NE(device, nullptr) << "no software GPU device (mesa-vulkan-drivers)";
    }

    void TearDown() override
    {
        if (device)
            device->waitUntilIdle();
        device.reset();
        platform::RunLoop::resetMain();
        platform::GPUDevice::resetSystemDefault();
        platform::GPUFaultPlan::reset();
        EXPECT_EQ(platform::GPUValidation::messageCount(), 0u) << platform::GPUValidation::lastMessage();
        platform::GPUValidation::resetMessages();
        restore("HV_GPU_DEVICE", m_oldDevice);
        restore("HV_TEST", m_oldTest);
    }

    // Turns the main run loop until `done` holds or a few seconds passed.
    static bool runMainLoopUntil(const std::function<bool()>& done)
    {
        auto& loop = platform::RunLoop::main();
        for (int turn = 0; turn < 5000 && !done(); ++turn) {
            if (!loop.runOnce())
                loop.runUntil(loop.now() + 0.001);
        }
        return done();
    }

    std::shared_ptr<platform::GPUDevice> device;

private:
    static void restore(const char* name, const std::optional<std::string>& value)
    {
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }

    std::optional<std::string> m_oldDevice;
    std::optional<std::string> m_oldTest;
};
