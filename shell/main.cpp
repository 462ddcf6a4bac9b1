#include "shell/setup.h"

int main(int argc, char** argv) { return velmo::run(argc, argv); }
