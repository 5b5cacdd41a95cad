/*
 * Hands the command line to app::runApp and returns its exit code.
 */
#include "app/boot.h"

int main(int argc, char** argv) { return app::runApp(argc, argv); }
