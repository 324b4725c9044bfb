/*
 * Hands the command line to run_app and returns its exit code.
 */
#include "gui/run_app.h"

int main(int argc, char **argv) {
    return velmora::run_app(argc, argv);
}
