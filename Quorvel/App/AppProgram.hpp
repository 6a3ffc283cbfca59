#pragma once

namespace quorvel {

// The `quorvel` program: one Qt application whose first start in an installation owns the app's
// name on the session bus; a later start hands its "--show-context=" request to that one and
// exits 0. The owner applies its appearance, starts its services in order and opens its main
// window; it ends through AppDelegate::beginTermination, also on SIGTERM, SIGINT and SIGHUP.
struct AppProgram {
    AppProgram() = delete;
    static int run(int argc, char** argv);
};

} // namespace quorvel
