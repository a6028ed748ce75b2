/*
 * Hangs a panel with an empty content view as a sheet on a given window and takes it down again.
 * The panel pointer doubles as the flag that a sheet is up: until dismissal clears it, a second
 * request does nothing.
 */
#include "HVCoreScreenSaver/HVSaverAboutPresenter.h"

#include "HVCoreScreenSaver/HVSaverContext.h"
#include "Platform/UI/View.h"
#include "Platform/UI/Window.h"

namespace hv {

void HVSaverAboutPresenter::present(const HVSaverContext& context, const std::optional<platform::Image>&, platform::Window& attachedTo,
    const std::optional<std::string>& language)
{
    if (m_panel || attachedTo.attachedSheet())
        return;
    const std::string sheetLanguage = language.value_or(context.language());
    for (auto tab : { AboutTab::overview, AboutTab::settings, AboutTab::history })
        m_documents[tab] = AboutLoadedDocument { {}, sheetLanguage, false, true, "unavailable" };

    auto panel = std::make_shared<platform::Window>(platform::Rect { 0, 0, 560, 440 });
    auto content = std::make_shared<platform::View>(platform::Rect { 0, 0, 560, 440 });
    content->setIdentifier(sheetIdentifier);
    panel->setContentView(content);
    m_panel = panel;
    attachedTo.beginSheet(panel);
}

void HVSaverAboutPresenter::dismiss()
{
    // Emptied before the sheet ends, so a dismissal made from inside those calls or from onDismiss
    // finds no panel and returns at once.
    auto panel = std::move(m_panel);
    if (!panel)
        return;
    if (auto* parent = panel->sheetParent())
        parent->endSheet(*panel);
    panel->orderOut();
    panel->setContentView(nullptr);
    m_documents.clear();
    if (onDismiss)
        onDismiss();
}

} // namespace hv
