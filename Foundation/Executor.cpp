#include "Foundation/Executor.hpp"

#include <boost/asio/strand.hpp>

namespace quorvel {

Executor makeSerialExecutor(const Executor& base) { return boost::asio::make_strand(base); }

} // namespace quorvel
