/*
 * Keeps the active and hidden flags and announces changes made through the four public state
 * methods. A call that would change nothing returns early without a post, and a flag is set before
 * its post, so an observer reads the new state.
 */
#include "Platform/UI/Application.h"

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/ApplicationNotification.h"

namespace platform {

Application& Application::shared()
{
    static Application* application = new Application; // lives for the process; tests reset it in place
    return *application;
}

void Application::resetForTesting()
{
    shared().m_active = false;
    shared().m_hidden = false;
}

void Application::post(const char* name)
{
    NotificationCenter::defaultCenter().post(name, this);
}

void Application::activate()
{
    if (m_active)
        return;
    m_active = true;
    post(ApplicationNotification::didBecomeActive);
}

void Application::resignActive()
{
    if (!m_active)
        return;
    m_active = false;
    post(ApplicationNotification::didResignActive);
}

void Application::hide()
{
    if (m_hidden)
        return;
    resignActive();
    m_hidden = true;
    post(ApplicationNotification::didHide);
}

void Application::unhide()
{
    if (!m_hidden)
        return;
    // Unhiding does not make the application active again; that takes a separate activate().
    m_hidden = false;
    post(ApplicationNotification::didUnhide);
}

} // namespace platform
