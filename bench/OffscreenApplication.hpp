#pragma once

#include <cstdlib>
#include <memory>

#include <QApplication>

namespace quorvel::bench {

// The offscreen application that widgets need, for the length of one benchmark run.
struct OffscreenApplication {
    int argc = 1;
    char name[16] = "QuorvelBench";
    char* argv[2] = { name, nullptr };
    std::unique_ptr<QApplication> app;

    OffscreenApplication()
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        app = std::make_unique<QApplication>(argc, argv);
    }
};

} // namespace quorvel::bench
