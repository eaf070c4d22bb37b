#pragma once

// The program block of the main program.
namespace VarnoApp {
int run(int argc, char *argv[]);
}
