/*
 * Resets the main run loop and default GPU device before and after each panel test, while the
 * suite shares one ScratchSavers.
 */
#include "tests/Panels/PanelTest.h"

#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/VirtualClock.h"
#include "Platform/GPU/GPUDevice.h"

#include <cstdlib>

namespace hv::panels::test {

std::unique_ptr<ScratchSavers> PanelTest::s_savers;

void PanelTest::SetUpTestSuite()
{
    s_savers = std::make_unique<ScratchSavers>();
}

void PanelTest::TearDownTestSuite()
{
    // Being static, the savers would otherwise live until the program exits.
    s_savers.reset();
}

void PanelTest::SetUp()
{
    // A device already set in the environment stays; m_device is then empty and its reset in
    // TearDown does nothing.
    if (!std::getenv("HV_GPU_DEVICE"))
        m_device.emplace("HV_GPU_DEVICE", "software");
    platform::GPUDevice::resetSystemDefault();
    platform::RunLoop::resetMain(std::make_shared<platform::VirtualClock>());
}

void PanelTest::TearDown()
{
    platform::RunLoop::resetMain();
    platform::GPUDevice::resetSystemDefault();
    m_device.reset();
}

std::string panelTestName(const ::testing::TestParamInfo<PanelCase>& info)
{
    return info.param.name;
}

} // namespace hv::panels::test
