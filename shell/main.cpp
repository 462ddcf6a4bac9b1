#include "shell/setup.h"

int main() { return velmo::run(); }
