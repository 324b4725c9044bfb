#include <cstdio>

int main() {
    std::puts("Velmora: the main window is being built; this executable does not show it yet.");
    return 0;
}
