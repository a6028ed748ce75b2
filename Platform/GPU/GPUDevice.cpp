/*
 * Finds a Vulkan device fit for compute, opens it with one queue and makes the other GPU objects
 * from it. systemDefault() calls make() once and keeps the result, null included, until
 * resetSystemDefault(). make() fills a GPUDeviceNative step by step, and that object's destructor
 * undoes whatever was reached when a step fails. Buffers, textures, queues and pipelines are made
 * with a shared pointer to the device. Submissions and idle waits here go through one queue lock.
 */
#include "Platform/GPU/GPUDevice.h"

#include "Platform/GPU/GPUBuffer.h"
#include "Platform/GPU/GPUCommandQueue.h"
#include "Platform/GPU/GPUComputePipeline.h"
#include "Platform/GPU/GPUDriverExitGate.h"
#include "Platform/GPU/GPUFaultPlan.h"
#include "Platform/GPU/GPUShaderLibrary.h"
#include "Platform/GPU/GPUTexture.h"
#include "Platform/GPU/GPUValidation.h"
#include "Platform/GPU/VulkanNative.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

namespace platform {

namespace {

constexpr const char* validationLayerName = "VK_LAYER_KHRONOS_validation";

enum class DeviceChoice { hardware, software, none };

// Only the exact lower-case words count. Unset, empty or unknown values, such as "Software", all
// mean hardware.
DeviceChoice requestedChoice()
{
    const char* value = std::getenv("HV_GPU_DEVICE");
    if (!value || !*value)
        return DeviceChoice::hardware;
    if (std::strcmp(value, "software") == 0)
        return DeviceChoice::software;
    if (std::strcmp(value, "none") == 0)
        return DeviceChoice::none;
    return DeviceChoice::hardware;
}

// A hardware GPU shows on Linux as a DRM render node, or as the device files
// of NVIDIA's driver or of WSL. Without any, starting the Vulkan loader would
// start every installed driver, the software rasterizer with its compiler
// among them (tens of megabytes of memory), only to find no device that the
// hardware choice takes.
bool hardwareDriverPresent()
{
    std::error_code ignored;
    for (const char* path : { "/dev/nvidia0", "/dev/dxg" }) {
        if (std::filesystem::exists(path, ignored))
            return true;
    }
    // The error code overloads do not throw. A missing directory gives the end iterator at once,
    // and an error on the way ends the search. A name such as renderD128 counts, while card0 does
    // not, since a display node alone does not show a render device.
    for (std::filesystem::directory_iterator entry("/dev/dri", ignored), end; !ignored && entry != end; entry.increment(ignored)) {
        if (entry->path().filename().string().starts_with("renderD"))
            return true;
    }
    return false;
}

// Asks for the count, then for the entries. If the list grows between the two calls, the second
// returns VK_INCOMPLETE, which counts as failure here, and the device is then opened without
// validation.
bool layerAvailable(const char* name)
{
    std::uint32_t count = 0;
    if (vkEnumerateInstanceLayerProperties(&count, nullptr) != VK_SUCCESS)
        return false;
    std::vector<VkLayerProperties> layers(count);
    if (vkEnumerateInstanceLayerProperties(&count, layers.data()) != VK_SUCCESS)
        return false;
    return std::ranges::any_of(layers, [&](const VkLayerProperties& layer) { return std::strcmp(layer.layerName, name) == 0; });
}

VKAPI_ATTR VkBool32 VKAPI_CALL countValidationMessage(VkDebugUtilsMessageSeverityFlagBitsEXT severity,
    VkDebugUtilsMessageTypeFlagsEXT, const VkDebugUtilsMessengerCallbackDataEXT* data, void*)
{
    if (severity & (VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT | VK_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT))
        GPUValidation::record(data && data->pMessage ? data->pMessage : "");
    // VK_FALSE lets the Vulkan call that caused the message go on; VK_TRUE would ask the layer to
    // abort it.
    return VK_FALSE;
}

// Used twice by make(): chained to the instance's creation, which no messenger can observe yet,
// and for the lasting messenger made afterwards.
VkDebugUtilsMessengerCreateInfoEXT messengerInfo()
{
    VkDebugUtilsMessengerCreateInfoEXT info {};
    info.sType = VK_STRUCTURE_TYPE_DEBUG_UTILS_MESSENGER_CREATE_INFO_EXT;
    info.messageSeverity = VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT | VK_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT;
    info.messageType = VK_DEBUG_UTILS_MESSAGE_TYPE_VALIDATION_BIT_EXT | VK_DEBUG_UTILS_MESSAGE_TYPE_GENERAL_BIT_EXT;
    info.pfnUserCallback = countValidationMessage;
    return info;
}

// The rank of a device type for the default choice; none when not eligible.
std::optional<int> rank(VkPhysicalDeviceType type, DeviceChoice choice)
{
    // A lower rank is better. The software choice takes nothing but CPU devices, and the hardware
    // choice never falls back to one.
    if (choice == DeviceChoice::software)
        return type == VK_PHYSICAL_DEVICE_TYPE_CPU ? std::optional(0) : std::nullopt;
    switch (type) {
    case VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU: return 0;
    case VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU: return 1;
    case VK_PHYSICAL_DEVICE_TYPE_VIRTUAL_GPU: return 2;
    default: return std::nullopt;
    }
}

// Takes the first family that can compute, whatever else it can do. make() calls it both to judge
// a candidate and to open the chosen device, so both see the same family.
std::optional<std::uint32_t> computeQueueFamily(VkPhysicalDevice device)
{
    std::uint32_t count = 0;
    vkGetPhysicalDeviceQueueFamilyProperties(device, &count, nullptr);
    std::vector<VkQueueFamilyProperties> families(count);
    vkGetPhysicalDeviceQueueFamilyProperties(device, &count, families.data());
    for (std::uint32_t i = 0; i < count; ++i) {
        if (families[i].queueFlags & VK_QUEUE_COMPUTE_BIT)
            return i;
    }
    return std::nullopt;
}

// A failed query reads as a missing extension, which makes the device ineligible instead of
// failing later at device creation.
bool hasExtension(VkPhysicalDevice device, const char* name)
{
    std::uint32_t count = 0;
    if (vkEnumerateDeviceExtensionProperties(device, nullptr, &count, nullptr) != VK_SUCCESS)
        return false;
    std::vector<VkExtensionProperties> extensions(count);
    if (vkEnumerateDeviceExtensionProperties(device, nullptr, &count, extensions.data()) != VK_SUCCESS)
        return false;
    return std::ranges::any_of(extensions, [&](const VkExtensionProperties& e) { return std::strcmp(e.extensionName, name) == 0; });
}

// `made` is separate from `device` because null is a result worth keeping: it means that the
// search ran and found nothing.
struct DeviceSlot {
    std::mutex lock;
    bool made = false;
    std::shared_ptr<GPUDevice> device;
};

DeviceSlot& slot()
{
    // Made on first use, which C++ guards against threads arriving together.
    static DeviceSlot shared;
    return shared;
}

} // namespace

VkFormat vulkanFormat(GPUPixelFormat format)
{
    switch (format) {
    case GPUPixelFormat::r32Float: return VK_FORMAT_R32_SFLOAT;
    case GPUPixelFormat::rgba8Unorm: return VK_FORMAT_R8G8B8A8_UNORM;
    case GPUPixelFormat::bgra8Unorm: return VK_FORMAT_B8G8R8A8_UNORM;
    }
    // Reached only by a value outside the enumerators above, for instance one cast from an
    // integer.
    return VK_FORMAT_UNDEFINED;
}

// Order matters: the watcher's thread waits on work of this device, so it goes first; the device
// must be idle before it is destroyed, and the messenger and the device must be gone before their
// instance.
GPUDeviceNative::~GPUDeviceNative()
{
    watcher.reset();
    if (!GPUDriverExitGate::isOpen())
        return; // the process is exiting: the system takes it back
    if (device) {
        vkDeviceWaitIdle(device);
        vkDestroyDevice(device, nullptr);
    }
    if (messenger) {
        // The function belongs to an extension, so its address is asked of the instance instead of
        // being linked.
        auto destroy = reinterpret_cast<PFN_vkDestroyDebugUtilsMessengerEXT>(vkGetInstanceProcAddr(instance, "vkDestroyDebugUtilsMessengerEXT"));
        if (destroy)
            destroy(instance, messenger, nullptr);
    }
    if (instance)
        vkDestroyInstance(instance, nullptr);
}

// Returns the first type that is allowed and has at least the required properties, or -1. With
// allowedTypes 0b0110 only types 1 and 2 are looked at; type 2 is taken if type 1 lacks a required
// flag. Extra flags do no harm.
int GPUDeviceNative::memoryType(std::uint32_t allowedTypes, VkMemoryPropertyFlags required) const
{
    for (std::uint32_t i = 0; i < memory.memoryTypeCount; ++i) {
        if ((allowedTypes & (1u << i)) && (memory.memoryTypes[i].propertyFlags & required) == required)
            return int(i);
    }
    return -1;
}

// Null stands for both failures, no fitting memory type and no memory left. The caller owns the
// returned memory and has to free it.
VkDeviceMemory GPUDeviceNative::allocate(const VkMemoryRequirements& requirements, VkMemoryPropertyFlags required) const
{
    const int type = memoryType(requirements.memoryTypeBits, required);
    if (type < 0)
        return VK_NULL_HANDLE;
    VkMemoryAllocateInfo alloc {};
    alloc.sType = VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO;
    alloc.allocationSize = requirements.size;
    alloc.memoryTypeIndex = std::uint32_t(type);
    VkDeviceMemory memory = VK_NULL_HANDLE;
    if (vkAllocateMemory(device, &alloc, nullptr, &memory) != VK_SUCCESS)
        return VK_NULL_HANDLE;
    return memory;
}

VkResult GPUDeviceNative::submit(const VkSubmitInfo& info, VkFence fence)
{
    // Vulkan does not let two threads use a queue at once, and all queues of the device share this
    // one.
    std::lock_guard guard(queueLock);
    return vkQueueSubmit(queue, 1, &info, fence);
}

// Records, submits and waits before it returns, so `record` may capture local variables by
// reference and resources it uses are free again after success. The calling thread blocks for as
// long as the GPU takes. False means that some step failed.
bool GPUDeviceNative::runNow(const std::function<void(VkCommandBuffer)>& record)
{
    // A command pool may be used by one thread at a time; one made for each call needs no lock.
    VkCommandPoolCreateInfo poolInfo {};
    poolInfo.sType = VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO;
    poolInfo.flags = VK_COMMAND_POOL_CREATE_TRANSIENT_BIT;
    poolInfo.queueFamilyIndex = queueFamily;
    VkCommandPool pool = VK_NULL_HANDLE;
    if (vkCreateCommandPool(device, &poolInfo, nullptr, &pool) != VK_SUCCESS)
        return false;
    VkCommandBufferAllocateInfo allocInfo {};
    allocInfo.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO;
    allocInfo.commandPool = pool;
    allocInfo.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
    allocInfo.commandBufferCount = 1;
    VkCommandBuffer commands = VK_NULL_HANDLE;
    VkFence fence = VK_NULL_HANDLE;
    VkFenceCreateInfo fenceInfo {};
    fenceInfo.sType = VK_STRUCTURE_TYPE_FENCE_CREATE_INFO;
    // Stops at the first failure. The handles start out null, so the cleanup below can tell what
    // exists.
    bool ok = vkAllocateCommandBuffers(device, &allocInfo, &commands) == VK_SUCCESS
        && vkCreateFence(device, &fenceInfo, nullptr, &fence) == VK_SUCCESS;
    if (ok) {
        VkCommandBufferBeginInfo begin {};
        begin.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO;
        begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
        ok = vkBeginCommandBuffer(commands, &begin) == VK_SUCCESS;
        if (ok) {
            record(commands);
            ok = vkEndCommandBuffer(commands) == VK_SUCCESS;
        }
    }
    if (ok) {
        VkSubmitInfo submitInfo {};
        submitInfo.sType = VK_STRUCTURE_TYPE_SUBMIT_INFO;
        submitInfo.commandBufferCount = 1;
        submitInfo.pCommandBuffers = &commands;
        // submit() holds the queue lock only while it submits, not during this wait, so other
        // threads can go on submitting.
        ok = submit(submitInfo, fence) == VK_SUCCESS && vkWaitForFences(device, 1, &fence, VK_TRUE, UINT64_MAX) == VK_SUCCESS;
    }
    if (fence)
        vkDestroyFence(device, fence, nullptr);
    // Destroying the pool frees the command buffer with it.
    vkDestroyCommandPool(device, pool, nullptr);
    return ok;
}

// The lock is held while the device is made, so threads that arrive together wait and share one
// device. A failed search is kept too; otherwise every call on a machine without a GPU would go
// through it again.
std::shared_ptr<GPUDevice> GPUDevice::systemDefault()
{
    auto& s = slot();
    std::lock_guard guard(s.lock);
    if (!s.made) {
        s.device = make();
        s.made = true;
    }
    return s.device;
}

void GPUDevice::resetSystemDefault()
{
    auto& s = slot();
    // Declared outside the locked block so that the wait, and the destruction if this was the last
    // holder, happen without the lock. Others may still hold the old device; the next
    // systemDefault() makes a new one and reads the environment again.
    std::shared_ptr<GPUDevice> old;
    {
        std::lock_guard guard(s.lock);
        old = std::move(s.device);
        s.made = false;
    }
    if (old)
        old->waitUntilIdle();
}

// Null on any failure. Returning early is enough for cleanup, because `native` owns each handle
// from the moment it is made.
std::shared_ptr<GPUDevice> GPUDevice::make()
{
    const DeviceChoice choice = requestedChoice();
    if (choice == DeviceChoice::none || GPUFaultPlan::shouldFail(GPUFaultKind::device))
        return nullptr;
    // Comes before the first Vulkan call, which would load the drivers. The software choice skips
    // it, as it needs no hardware.
    if (choice == DeviceChoice::hardware && !hardwareDriverPresent())
        return nullptr;

    auto native = std::make_unique<GPUDeviceNative>();
    // A missing layer is no error: the device is then made without validation, and setEnabled()
    // below is told so.
    const bool validation = GPUValidation::requested() && layerAvailable(validationLayerName);

    VkApplicationInfo app {};

    app.sType = VK_STRUCTURE_TYPE_APPLICATION_INFO;
    app.pApplicationName = "Halvorn ScreenSavers Quon";
    // Version 1.1 makes vkGetPhysicalDeviceProperties2 and the subgroup properties part of the
    // core, so neither needs an extension.
    app.apiVersion = VK_API_VERSION_1_1;
    std::vector<const char*> layers;
    std::vector<const char*> extensions;
    VkDebugUtilsMessengerCreateInfoEXT debugInfo = messengerInfo();
    VkInstanceCreateInfo instanceInfo {};
    instanceInfo.sType = VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO;
    instanceInfo.pApplicationInfo = &app;
    if (validation) {
        layers.push_back(validationLayerName);
        extensions.push_back(VK_EXT_DEBUG_UTILS_EXTENSION_NAME);
        instanceInfo.pNext = &debugInfo; // messages of instance creation too
    }
    instanceInfo.enabledLayerCount = std::uint32_t(layers.size());
    instanceInfo.ppEnabledLayerNames = layers.data();
    instanceInfo.enabledExtensionCount = std::uint32_t(extensions.size());
    instanceInfo.ppEnabledExtensionNames = extensions.data();
    if (vkCreateInstance(&instanceInfo, nullptr, &native->instance) != VK_SUCCESS)
        return nullptr;
    GPUDriverExitGate::closeAtExit(); // the loader, its layers and the driver have loaded
    if (validation) {
        auto create = reinterpret_cast<PFN_vkCreateDebugUtilsMessengerEXT>(vkGetInstanceProcAddr(native->instance, "vkCreateDebugUtilsMessengerEXT"));
        if (create)
            create(native->instance, &debugInfo, nullptr, &native->messenger);
    }
    GPUValidation::setEnabled(validation);

    std::uint32_t count = 0;
    if (vkEnumeratePhysicalDevices(native->instance, &count, nullptr) != VK_SUCCESS || count == 0)
        return nullptr;
    std::vector<VkPhysicalDevice> devices(count);
    if (vkEnumeratePhysicalDevices(native->instance, &count, devices.data()) != VK_SUCCESS)
        return nullptr;
    std::optional<int> bestRank;
    for (auto candidate : devices) {
        VkPhysicalDeviceProperties properties;
        vkGetPhysicalDeviceProperties(candidate, &properties);
        const auto r = rank(properties.deviceType, choice);
        // The encoder binds its resources with push descriptors, so a device without them is as
        // useless here as one without a compute queue.
        if (!r || !computeQueueFamily(candidate) || !hasExtension(candidate, VK_KHR_PUSH_DESCRIPTOR_EXTENSION_NAME))
            continue;
        // Strictly less, so the first device listed wins among equals. With an integrated GPU (1)
        // listed before a discrete one (0), the discrete one replaces it.
        if (!bestRank || *r < *bestRank) {
            bestRank = r;
            native->physicalDevice = candidate;
        }
    }
    if (!native->physicalDevice)
        return nullptr;

    VkPhysicalDeviceSubgroupProperties subgroup {};

    subgroup.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_SUBGROUP_PROPERTIES;
    VkPhysicalDeviceProperties2 properties2 {};
    properties2.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PROPERTIES_2;
    // The subgroup size is not among the plain properties; the driver fills the chained structure
    // in the same call.
    properties2.pNext = &subgroup;
    vkGetPhysicalDeviceProperties2(native->physicalDevice, &properties2);
    native->limits = properties2.properties.limits;
    // Keeps the value usable as a group width, which the pipeline divides by: a reported 0 becomes
    // 1, and nothing above 128 passes.
    native->subgroupSize = std::clamp<std::uint32_t>(subgroup.subgroupSize, 1, 128);
    vkGetPhysicalDeviceMemoryProperties(native->physicalDevice, &native->memory);
    // The value is there, because the loop above dropped candidates without such a family.
    native->queueFamily = *computeQueueFamily(native->physicalDevice);

    const float priority = 1;
    VkDeviceQueueCreateInfo queueInfo {};
    queueInfo.sType = VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO;
    queueInfo.queueFamilyIndex = native->queueFamily;
    queueInfo.queueCount = 1;
    queueInfo.pQueuePriorities = &priority;
    VkPhysicalDeviceFeatures features {};
    features.shaderStorageImageWriteWithoutFormat = VK_FALSE;
    const char* deviceExtensions[] = { VK_KHR_PUSH_DESCRIPTOR_EXTENSION_NAME };
    VkDeviceCreateInfo deviceInfo {};
    deviceInfo.sType = VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO;
    deviceInfo.queueCreateInfoCount = 1;
    deviceInfo.pQueueCreateInfos = &queueInfo;
    deviceInfo.pEnabledFeatures = &features;
    deviceInfo.enabledExtensionCount = 1;
    deviceInfo.ppEnabledExtensionNames = deviceExtensions;
    if (vkCreateDevice(native->physicalDevice, &deviceInfo, nullptr, &native->device) != VK_SUCCESS)
        return nullptr;
    GPUDriverExitGate::closeAtExit();
    vkGetDeviceQueue(native->device, native->queueFamily, 0, &native->queue);
    // Another extension function. Asked of the device, its address leads to this device's driver
    // without the loader's dispatch.
    native->pushDescriptorSet = reinterpret_cast<PFN_vkCmdPushDescriptorSetKHR>(vkGetDeviceProcAddr(native->device, "vkCmdPushDescriptorSetKHR"));
    if (!native->pushDescriptorSet)
        return nullptr;
    // Needs the finished device. Its thread does not start until the first command buffer is
    // enqueued.
    native->watcher = std::make_unique<GPUCompletionWatcher>(native->device);

    const std::string name = properties2.properties.deviceName;
    const bool software = properties2.properties.deviceType == VK_PHYSICAL_DEVICE_TYPE_CPU;
    // Capped at 2^30 before the cast, so that a large unsigned limit cannot turn negative as an
    // int.
    const int side = int(std::min<std::uint32_t>(properties2.properties.limits.maxImageDimension2D, 1u << 30));
    return std::shared_ptr<GPUDevice>(new GPUDevice(std::move(native), name, software, side));
}

GPUDevice::GPUDevice(std::unique_ptr<GPUDeviceNative> native, std::string name, bool isSoftware, int maximumTextureSide)
    : m_native(std::move(native))
    , m_name(std::move(name))
    , m_isSoftware(isSoftware)
    , m_maximumTextureSide(maximumTextureSide)
{
}

GPUDevice::~GPUDevice() = default;

// Vulkan wants every queue of the device left alone during this call, so it takes the lock that
// submit() uses; submissions from other threads wait until the device is idle.
void GPUDevice::waitUntilIdle()
{
    std::lock_guard guard(m_native->queueLock);
    vkDeviceWaitIdle(m_native->device);
}

std::shared_ptr<GPUCommandQueue> GPUDevice::makeCommandQueue()
{
    if (GPUFaultPlan::shouldFail(GPUFaultKind::queue))
        return nullptr;
    // The queue shares ownership of the device and so keeps it open. `new` is used because the
    // constructor is private to the class and its friend, out of reach for make_shared.
    return std::shared_ptr<GPUCommandQueue>(new GPUCommandQueue(shared_from_this()));
}

// Null for a length of 0, as Vulkan has no empty buffers.
std::shared_ptr<GPUBuffer> GPUDevice::makeBuffer(std::size_t length, const void* bytes)
{
    if (length == 0 || GPUFaultPlan::shouldFail(GPUFaultKind::buffer))
        return nullptr;
    return GPUBuffer::make(shared_from_this(), length, bytes);
}

std::shared_ptr<GPUTexture> GPUDevice::makeTexture(const GPUTextureDescriptor& descriptor)
{
    if (GPUFaultPlan::shouldFail(GPUFaultKind::texture))
        return nullptr;
    return GPUTexture::make(shared_from_this(), descriptor);
}

// Makes the texture in the image's pixel size, then copies the pixels in. If the copy fails, the
// new texture is dropped and the result is null, so a caller never gets one without its content.
std::shared_ptr<GPUTexture> GPUDevice::makeTexture(const Image& image, unsigned usage)
{
    GPUTextureDescriptor descriptor;
    descriptor.pixelFormat = GPUPixelFormat::rgba8Unorm;
    descriptor.width = image.pixelWidth();
    descriptor.height = image.pixelHeight();
    descriptor.usage = usage;
    auto texture = makeTexture(descriptor);
    if (!texture || !texture->replace(image))
        return nullptr;
    return texture;
}

std::shared_ptr<GPUSamplerState> GPUDevice::makeSamplerState(const GPUSamplerDescriptor& descriptor)
{
    if (GPUFaultPlan::shouldFail(GPUFaultKind::sampler))
        return nullptr;
    return GPUSamplerState::make(shared_from_this(), descriptor);
}

// A planned fault is reported as an error with code 1, while the failures inside
// GPUComputePipeline::make() carry code 3.
ErrorOr<std::shared_ptr<GPUComputePipeline>> GPUDevice::makeComputePipeline(const GPUFunction& function)
{
    if (GPUFaultPlan::shouldFail(GPUFaultKind::pipeline))
        return Error { "HVGPUErrorDomain", 1, "The device refused to make the pipeline." };
    return GPUComputePipeline::make(shared_from_this(), function);
}

ErrorOr<std::shared_ptr<GPUShaderLibrary>> GPUDevice::makeLibrary(const std::string& path)
{
    auto library = GPUShaderLibrary::open(path);
    if (!library)
        return library.error();
    // Moves the opened library out of the result into shared ownership, so its content is not
    // copied.
    return std::make_shared<GPUShaderLibrary>(std::move(*library));
}

} // namespace platform
