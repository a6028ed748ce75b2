#pragma once

#include "tests/Panels/PanelCatalogue.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace hv::panels::test {

// A test of one panel of the catalogue: the scratch savers are made once
// for the suite, the main run loop keeps still time, every build of a panel
// draws the same random values, and the panels' GPU work runs on the
// software device (unless the run chose another), so that a panel draws
// the same wherever the suite runs.
class PanelTest : public ::testing::TestWithParam<PanelCase> {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    const PanelCase& panel() const { return GetParam(); }
    ShownPanel show() const { return GetParam().show(*s_savers); }

private:
    static std::unique_ptr<ScratchSavers> s_savers;
    RepeatedDraws m_draws;
    std::optional<ScopedEnvironment> m_device;
};

// The test's name for a case: the panel's.
std::string panelTestName(const ::testing::TestParamInfo<PanelCase>& info);

} // namespace hv::panels::test
