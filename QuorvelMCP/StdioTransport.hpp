#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>

#include "Platform/FileDescriptor.hpp"
#include "QuorvelMCP/LineSplitter.hpp"

namespace quorvel {

class MCPServer;

// The MCP standard-input/output transport over two file descriptors: a reader thread cuts the
// input into lines (any kind of file: pipe, terminal, regular file or /dev/null) and hands each
// one to the server on the server's executor, then the end of the input; messages go out as one
// line each, written whole. Once the output fails (the client went away) further messages are
// dropped. stop() ends the reading as the end of the input would, for a server told to quit.
//
//     StdioTransport transport(STDIN_FILENO, STDOUT_FILENO);
//     auto server = MCPServer::make(declaration, executor, [&](std::string m) { transport.send(m); });
//     transport.start(server);
class StdioTransport {
public:
    StdioTransport(int input, int output, std::size_t maxLineLength = LineSplitter::defaultMaxLength);
    // Waits for the reader, which ends at the end of the input or at stop().
    ~StdioTransport();
    StdioTransport(const StdioTransport&) = delete;
    StdioTransport& operator=(const StdioTransport&) = delete;

    // Starts reading; call once.
    void start(std::shared_ptr<MCPServer> server);
    // Reads no more: the lines read so far reach the server, then the end of the input. Safe from
    // any thread and from a signal's handler on the server's executor; later calls do nothing.
    void stop();
    // Writes the message and a line feed. Safe from any thread.
    void send(std::string_view message);

private:
    void read(std::shared_ptr<MCPServer> server);

    const int input_;
    const int output_;
    const std::size_t maxLineLength_;
    const FileDescriptor stopEvent_; // readable once stop() was called
    std::mutex outputMutex_;
    bool outputFailed_ = false; // guarded by outputMutex_
    std::thread reader_;
};

} // namespace quorvel
