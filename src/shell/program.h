#pragma once

// Creates the application's windows in order; false when start-up has already ended the program.
bool createWindows();
// createWindows, then the message loop; returns the exit code.
int runProgram();
// Destroys the windows (tests and the end of the program).
void destroyWindows();
