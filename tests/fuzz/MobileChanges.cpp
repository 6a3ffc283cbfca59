// The phone's change messages come from the server: every decoder takes any bytes and either
// answers or throws JsonError; a sealed text in them that does not open is reported, never
// thrown. What decodes then runs through the pure rules that apply it.
#include <cstdint>

#include "ContextCore/Sync/MobileContext.hpp"
#include "ContextCore/Sync/MobileContextChange.hpp"
#include "ContextCore/Sync/MobileFlowChange.hpp"
#include "ContextCore/Sync/MobileNoteChange.hpp"
#include "Foundation/Json.hpp"

namespace {

using namespace quorvel;

template <class Action>
void tolerateJsonError(Action action)
{
    try {
        action();
    } catch (const JsonError&) {
    }
}

const SyncCipher& cipher()
{
    static const SyncCipher cipher(Bytes(32, 0x5C));
    return cipher;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto body = textOf(ByteView(data, size));

    tolerateJsonError([&] {
        for (const auto& context : MobileContext::decode(body, cipher()).contexts)
            context.projectChoice([](std::int64_t id) { return id % 2 == 0; });
    });
    tolerateJsonError([&] {
        for (const auto& change : MobileContextChange::decode(body)) {
            change.requestedDate();
            for (const bool closed : {false, true})
                change.newState({closed, std::nullopt, !closed, closed, true});
        }
    });
    tolerateJsonError([&] {
        if (const auto change = MobileFlowChange::decode(body))
            change->requestedDate();
    });
    tolerateJsonError([&] {
        for (const auto& change : MobileNoteChange::decode(body, cipher()).changes) {
            change.importKey();
            change.isCompleteCreation();
            change.effect(false, std::nullopt, true);
            change.effect(true, std::string("text"), false);
        }
    });
    return 0;
}
