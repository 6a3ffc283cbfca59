// Stands in for quorvel-helper in the launcher tests: it only runs until a signal ends it.

#include <unistd.h>

int main()
{
    for (;;)
        ::pause();
}
