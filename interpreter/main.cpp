// The Veltrax command script interpreter.
#include "interpreter/startup.h"

int main(int argc, char** argv) { interpreter::StartInterpreter(argc, argv); }
