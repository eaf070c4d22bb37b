#pragma once

// The program block of the update program.
namespace UpdateApp {
int run(int argc, char *argv[]);
}
