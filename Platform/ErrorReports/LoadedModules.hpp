#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ErrorReports/ErrorEvent.hpp"

namespace quorvel {

// The ELF files mapped into this process (the program first, then its shared libraries), as an
// error report names them so that its instruction addresses can be symbolicated.
struct LoadedModule {
    std::string path;
    std::uintptr_t address = 0; // where its first loaded segment starts
    std::uint64_t size = 0; // up to the end of its last loaded segment
    std::string buildID; // the GNU build id in hexadecimal; empty when it has none
    bool operator==(const LoadedModule&) const = default;

    // The report service's debug identifier of an ELF file: the first 16 bytes of the build id as
    // a GUID (its first three fields byte-swapped), zero-padded when shorter; none without one.
    std::optional<std::string> debugID() const;

    // The modules loaded now.
    static std::vector<LoadedModule> current();

    // A thread's instruction addresses, innermost first, as a report's stack trace (outermost
    // frame first), each frame naming the module it is in.
    static ErrorEvent::StackTrace stackTrace(
        const std::vector<std::uintptr_t>& addresses, const std::vector<LoadedModule>& modules);
    // The modules as a report's debug images.
    static std::vector<ErrorEvent::DebugImage> debugImages(const std::vector<LoadedModule>& modules);
};

} // namespace quorvel
