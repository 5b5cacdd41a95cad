#include <cstdio>
int main() { std::puts("dicebattle"); return 0; }
