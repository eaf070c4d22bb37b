/*
 * Entry point of the main program: VarnoApp::run gets the command-line arguments and its result is
 * the exit code.
 */
#include "app/varnoapp.h"

int main(int argc, char *argv[])
{
    return VarnoApp::run(argc, argv);
}
