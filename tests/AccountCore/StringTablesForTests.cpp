#include "ContextCore/Text/LocalizedString.hpp"

namespace quorvel {
namespace {

// Every test of this program resolves texts from the source tree's string tables.
const bool stringTablesSet = (setLocalizedStringTablesFolder(QUORVEL_SOURCE_DIR "/share"), true);

} // namespace
} // namespace quorvel
