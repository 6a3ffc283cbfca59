#include "QuorvelMCP/ServerProgram.hpp"

int main()
{
    return quorvel::ServerProgram::run();
}
