// The veltrum executable.
#include "mainwindow/program/ProgramEntry.h"

int main(int argc, char** argv) { return veltrum::mainwindow::RunProgram(argc, argv); }
