#include <cstdio>

int main() {
    std::fputs("plexore: not yet able to run\n", stderr);
    return 1;
}
