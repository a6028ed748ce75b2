#pragma once

#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Export.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class GPUBuffer;
class GPUComputeEncoder;
class GPUDevice;
class GPUTexture;
struct GPUCommandBufferNative;

// Commands recorded for one submission. It keeps every pipeline, texture and
// buffer it records alive until it is gone, and it waits for its own work
// before it goes, so nothing the GPU may still read is ever freed.
// Completion handlers run on the main run loop after the work has finished,
// in the order the buffers were committed. [one thread at a time]
class HV_EXPORT GPUCommandBuffer : public std::enable_shared_from_this<GPUCommandBuffer> {
public:
    enum class Status { recording, committed, completed, failed };
    using CompletedHandler = std::function<void(GPUCommandBuffer&)>;

    // Made through GPUCommandQueue::makeCommandBuffer.
    static std::shared_ptr<GPUCommandBuffer> make(std::shared_ptr<GPUDevice> device);
    ~GPUCommandBuffer();
    GPUCommandBuffer(const GPUCommandBuffer&) = delete;
    GPUCommandBuffer& operator=(const GPUCommandBuffer&) = delete;

    // One encoder at a time; null when it cannot be made (or one is open).
    std::shared_ptr<GPUComputeEncoder> makeComputeEncoder();
    // Copies a whole texture into a buffer, rows top first, tightly packed;
    // the buffer must hold width × height × 4 bytes (else nothing happens).
    void copyTextureToBuffer(const std::shared_ptr<GPUTexture>& texture, const std::shared_ptr<GPUBuffer>& buffer);
    // Copies a buffer into a whole single-sample texture, rows top first,
    // tightly packed; the buffer must hold width × height × 4 bytes (else
    // nothing happens). The CPU's writes to the buffer before the commit are
    // seen by the copy; later work sees the texture's new pixels.
    void copyBufferToTexture(const std::shared_ptr<GPUBuffer>& buffer, const std::shared_ptr<GPUTexture>& texture);
    // Makes every shader write recorded so far visible to the CPU once the
    // buffer has completed (for results read from shared buffers).
    void makeWritesVisibleToHost();
    // A name for debugging tools and tests.
    const std::string& label() const { return m_label; }
    void setLabel(std::string label) { m_label = std::move(label); }
    // Before commit.
    void addCompletedHandler(CompletedHandler handler);
    // Keeps `object` alive as long as this buffer.
    void retain(std::shared_ptr<const void> object);

    // Submits the commands. A refused submission makes the buffer fail at
    // once (its handlers still run, on the main run loop, with the error set).
    void commit();
    // Blocks until the work has finished (at once when not committed).
    void waitUntilCompleted();
    // Whether the work has finished or failed; does not block.
    bool isCompleted();
    Status status();
    // The failure of a failed buffer.
    std::optional<Error> error() const;

    // Used by the layer.
    GPUCommandBufferNative& native() const { return *m_native; }
    GPUDevice& device() const { return *m_device; }
    void encoderDidEnd() { m_encoderOpen = false; }
    // Something could not be recorded: the buffer fails with this error
    // (the first one kept) when it is committed, without running any work.
    void recordingFailed(Error error);
    void runCompletedHandlers();

private:
    GPUCommandBuffer(std::shared_ptr<GPUDevice> device, std::unique_ptr<GPUCommandBufferNative> native);
    void finish(Status status, std::optional<Error> error);
    // Checks and retains both sides of a whole-texture copy and orders it
    // after earlier work; false when it cannot be made.
    bool beginCopy(const std::shared_ptr<GPUTexture>& texture, const std::shared_ptr<GPUBuffer>& buffer);

    std::shared_ptr<GPUDevice> m_device;
    std::unique_ptr<GPUCommandBufferNative> m_native;
    std::vector<std::shared_ptr<const void>> m_retained;
    std::vector<CompletedHandler> m_handlers;
    std::string m_label;
    bool m_encoderOpen = false;
    bool m_handlersRan = false;
    mutable std::mutex m_lock; // guards status and error, read from the watcher
    Status m_status = Status::recording;
    std::optional<Error> m_error;
    std::optional<Error> m_recordingError;
};

} // namespace platform
