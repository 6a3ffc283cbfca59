#pragma once

#include <vector>

#include "Foundation/Bytes.hpp"
#include "ModelCore/ModelInfo.hpp"

// The codex tool's model catalog ("debug models") as the system's models.
namespace quorvel::CodexCatalog {

// The entries whose visibility is exactly "list", in document order: id the slug, name the
// display name when present, efforts the recognised reasoning levels in effort order (the
// default alone when none is recognised). Throws ModelFailure malformedResponse when the
// document does not decode; no partial list.
std::vector<ModelInfo> models(ByteView document);

} // namespace quorvel::CodexCatalog
