#pragma once

#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Export.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/URL.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class SharingService;

// Hears how a share went. [main thread]
class HV_EXPORT SharingServiceDelegate {
public:
    virtual ~SharingServiceDelegate() = default;

    virtual void sharingServiceWillShareItems([[maybe_unused]] SharingService& service, [[maybe_unused]] const std::vector<URL>& items) { }
    virtual void sharingServiceDidShareItems([[maybe_unused]] SharingService& service, [[maybe_unused]] const std::vector<URL>& items) { }
    // A cancel by the person arrives here too, as cancelledError().
    virtual void sharingServiceDidFailToShareItems([[maybe_unused]] SharingService& service,
        [[maybe_unused]] const std::vector<URL>& items, [[maybe_unused]] const Error& error) { }
};

// One destination the desktop offers for shared items: its name (what a
// registry knows it by), its title (what a person sees), the subject given to
// the next share, and what it does with the items.
// [main thread]
class HV_EXPORT SharingService : public Object {
public:
    static constexpr const char* className = "NSSharingService";
    // The platform's code of a share the person cancelled (Cocoa domain).
    static constexpr std::int64_t userCancelledCode = 3072;

    // Nothing for success, else the error; called once, on the main run loop.
    using Completion = std::function<void(std::optional<Error>)>;
    // What the destination does with the items and the subject.
    using Perform = std::function<void(const std::vector<URL>& items, const std::string& subject, Completion completion)>;

    SharingService(std::string name, std::string title, Perform perform);

    std::string runtimeClassName() const override { return className; }

    const std::string& name() const { return m_name; }
    const std::string& title() const { return m_title; }
    const std::string& subject() const { return m_subject; }
    void setSubject(std::string subject) { m_subject = std::move(subject); }

    std::shared_ptr<SharingServiceDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<SharingServiceDelegate> delegate) { m_delegate = std::move(delegate); }

    // Tells the delegate it will share (it may set the subject), shares, and
    // tells the delegate how it went. A delegate gone by then hears nothing.
    void performWithItems(const std::vector<URL>& items);

    // The error a cancelled share reports.
    static Error cancelledError();

private:
    std::string m_name;
    std::string m_title;
    std::string m_subject;
    Perform m_perform;
    std::weak_ptr<SharingServiceDelegate> m_delegate;
};

} // namespace platform
