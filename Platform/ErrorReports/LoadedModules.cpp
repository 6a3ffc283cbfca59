#include "Platform/ErrorReports/LoadedModules.hpp"

#include <elf.h>
#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>

namespace quorvel {
namespace {

constexpr char hexDigits[] = "0123456789abcdef";

std::string hex(const unsigned char* bytes, std::size_t count)
{
    std::string text;
    for (std::size_t index = 0; index < count; ++index) {
        text.push_back(hexDigits[bytes[index] >> 4]);
        text.push_back(hexDigits[bytes[index] & 0xf]);
    }
    return text;
}

std::string hexAddress(std::uintptr_t address)
{
    std::string digits;
    do {
        digits.insert(digits.begin(), hexDigits[address & 0xf]);
        address >>= 4;
    } while (address != 0);
    return "0x" + digits;
}

// The build id note among the object's note segments.
std::string buildID(const dl_phdr_info& info)
{
    for (int index = 0; index < info.dlpi_phnum; ++index) {
        const auto& header = info.dlpi_phdr[index];
        if (header.p_type != PT_NOTE)
            continue;
        auto* note = reinterpret_cast<const unsigned char*>(info.dlpi_addr + header.p_vaddr);
        const auto* end = note + header.p_memsz;
        while (note + sizeof(ElfW(Nhdr)) <= end) {
            const auto* noteHeader = reinterpret_cast<const ElfW(Nhdr)*>(note);
            const auto* name = note + sizeof(ElfW(Nhdr));
            const auto* descriptor = name + ((noteHeader->n_namesz + 3) & ~3u);
            if (noteHeader->n_type == NT_GNU_BUILD_ID && noteHeader->n_namesz == 4
                && std::equal(name, name + 4, "GNU") && descriptor + noteHeader->n_descsz <= end)
                return hex(descriptor, noteHeader->n_descsz);
            note = descriptor + ((noteHeader->n_descsz + 3) & ~3u);
        }
    }
    return {};
}

int addModule(dl_phdr_info* info, std::size_t, void* data)
{
    auto& modules = *static_cast<std::vector<LoadedModule>*>(data);
    std::string path = info->dlpi_name ? info->dlpi_name : "";
    if (path.empty()) {
        // Only the program itself is listed without a name; the vdso has one.
        if (!modules.empty())
            return 0;
        std::error_code error;
        path = std::filesystem::read_symlink("/proc/self/exe", error).string();
    }
    std::uintptr_t low = UINTPTR_MAX;
    std::uintptr_t high = 0;
    for (int index = 0; index < info->dlpi_phnum; ++index) {
        const auto& header = info->dlpi_phdr[index];
        if (header.p_type != PT_LOAD)
            continue;
        low = std::min<std::uintptr_t>(low, info->dlpi_addr + header.p_vaddr);
        high = std::max<std::uintptr_t>(high, info->dlpi_addr + header.p_vaddr + header.p_memsz);
    }
    if (low < high)
        modules.push_back({ std::move(path), low, high - low, buildID(*info) });
    return 0;
}

} // namespace

std::optional<std::string> LoadedModule::debugID() const
{
    if (buildID.empty())
        return std::nullopt;
    std::string bytes = buildID.substr(0, 32);
    bytes.resize(32, '0');
    // Byte pairs of the first three fields in reverse order.
    const auto swapped = [&](std::size_t start, std::size_t length) {
        std::string field;
        for (std::size_t pair = start + length; pair > start; pair -= 2)
            field += bytes.substr(pair - 2, 2);
        return field;
    };
    return swapped(0, 8) + "-" + swapped(8, 4) + "-" + swapped(12, 4) + "-" + bytes.substr(16, 4) + "-"
        + bytes.substr(20, 12);
}

ErrorEvent::StackTrace LoadedModule::stackTrace(
    const std::vector<std::uintptr_t>& addresses, const std::vector<LoadedModule>& modules)
{
    ErrorEvent::StackTrace trace;
    for (auto address = addresses.rbegin(); address != addresses.rend(); ++address) {
        ErrorEvent::Frame frame { .instructionAddress = hexAddress(*address) };
        for (const auto& module : modules) {
            if (*address >= module.address && *address - module.address < module.size) {
                frame.package = module.path;
                break;
            }
        }
        trace.frames.push_back(std::move(frame));
    }
    return trace;
}

std::vector<ErrorEvent::DebugImage> LoadedModule::debugImages(const std::vector<LoadedModule>& modules)
{
    std::vector<ErrorEvent::DebugImage> images;
    for (const auto& module : modules) {
        images.push_back({
            .type = "elf",
            .codeFile = module.path,
            .debugID = module.debugID(),
            .codeID = module.buildID.empty() ? std::nullopt : std::optional<std::string>(module.buildID),
            .imageAddress = hexAddress(module.address),
            .imageSize = static_cast<std::int64_t>(module.size),
        });
    }
    return images;
}

std::vector<LoadedModule> LoadedModule::current()
{
    std::vector<LoadedModule> modules;
    dl_iterate_phdr(addModule, &modules);
    return modules;
}

} // namespace quorvel
