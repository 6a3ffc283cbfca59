#include "ContextCore/Text/LocalizedString.hpp"
#include "tests/support/TestPaths.hpp"

namespace quorvel {
namespace {

// Every test of this program resolves texts from the source tree's string tables.
const bool stringTablesSet = (setLocalizedStringTablesFolder(test::sourcePath("share")), true);

} // namespace
} // namespace quorvel
