#include "Quorvel/App/AppProgram.hpp"

int main(int argc, char** argv)
{
    return quorvel::AppProgram::run(argc, argv);
}
