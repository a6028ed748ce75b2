#pragma once

namespace platform {

// When the process exits, the Vulkan loader's layers and the software
// driver destroy their own static objects, and any of ours destroyed after
// them (a renderer kept in a framework's process-wide cache, the shared
// device itself) would call into a driver already torn down. The gate
// closes at exit, before the driver's own destructors run: from then on no
// thread enters the driver, and GPU objects are left for the system to take
// back with the process rather than destroyed one by one.
namespace GPUDriverExitGate {

// Registers the gate's closing to run at exit before the destructors of
// whatever the driver has loaded so far. Call it each time the driver may
// have loaded more (after making an instance and a device, before a thread
// first waits in the driver).
void closeAtExit();

// Whether the driver may still be called: false once the process is exiting.
bool isOpen();

// Brackets a call that may block in the driver (a wait on a fence), so that
// the exit waits for it; false, without entering, once the gate is closed.
bool enter();
void leave();

} // namespace GPUDriverExitGate

} // namespace platform
