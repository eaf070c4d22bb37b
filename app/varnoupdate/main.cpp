/*
 * Entry point of the update program: UpdateApp::run gets the command-line arguments and its result
 * is the exit code.
 */
#include "update/updateapp.h"

int main(int argc, char *argv[])
{
    return UpdateApp::run(argc, argv);
}
