/*
 * Holds the water's settings and passes them to a child water view that exists only while the
 * surface is in a window. viewDidMoveToWindow makes and dismantles the child. Setters store their
 * value first and then push the whole set through updateWaterView, which does nothing without a
 * child, so settings made early wait for makeWaterView.
 */
#include "Frameworks/HVBrandingKit/Water/HVWaterSurface.h"

#include "Platform/GPU/GPUDevice.h"
#include "Platform/UI/AutoresizingMask.h"

namespace hv {

HVWaterSurface::HVWaterSurface(HVWaterConfiguration configuration, bool isMouseDropEnabled, platform::Rect frame)
    : View(frame)
    , m_configuration(std::move(configuration))
    , m_isMouseDropEnabled(isMouseDropEnabled)
{
}

// Covers a surface destroyed while it still has a running child.
HVWaterSurface::~HVWaterSurface()
{
    if (m_waterView)
        m_waterView->stop();
}

void HVWaterSurface::setConfiguration(HVWaterConfiguration configuration)
{
    m_configuration = std::move(configuration);
    updateWaterView();
}

void HVWaterSurface::setMouseDropEnabled(bool enabled)
{
    m_isMouseDropEnabled = enabled;
    updateWaterView();
}

void HVWaterSurface::setDiagnosticHandler(HVWaterView::DiagnosticHandler handler)
{
    m_diagnosticHandler = std::move(handler);
    updateWaterView();
}

void HVWaterSurface::viewEnvironmentDidChange()
{
    updateWaterView();
}

void HVWaterSurface::viewDidMoveToWindow()
{
    View::viewDidMoveToWindow();
    // A move straight from one window to another meets neither condition, so the child keeps
    // running.
    if (window() && !m_waterView)
        makeWaterView();
    else if (!window() && m_waterView)
        dismantleWaterView();
}

void HVWaterSurface::makeWaterView()
{
    m_waterView = HVWaterView::make(m_configuration, m_isMouseDropEnabled, platform::GPUDevice::systemDefault(), m_diagnosticHandler);
    m_waterView->setFrame(bounds());
    m_waterView->setAutoresizingMask(platform::AutoresizingMask::widthSizable | platform::AutoresizingMask::heightSizable);
    addSubview(m_waterView);
    // Set before start, so reduced motion already holds when the child begins.
    m_waterView->setAnimationEnabled(!environment().reduceMotion);
    m_waterView->start();
}

void HVWaterSurface::updateWaterView()
{
    if (!m_waterView)
        return;
    m_waterView->setDiagnosticHandler(m_diagnosticHandler);
    m_waterView->setConfiguration(m_configuration);
    m_waterView->setMouseDropEnabled(m_isMouseDropEnabled);
    m_waterView->setAnimationEnabled(!environment().reduceMotion);
}

void HVWaterSurface::dismantleWaterView()
{
    // Emptying the member first means an update arriving during the teardown finds no child.
    auto view = std::move(m_waterView);
    view->stop();
    view->removeFromSuperview();
}

} // namespace hv
